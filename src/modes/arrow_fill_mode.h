// Fill the field using every shape. A covered arrow fires a line of blocks, which may cover further
// arrows.
#pragma once

#include <array>

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `#` is a cell of the field; `^`, `v`, `<` and `>` are arrow cells.
const LevelTable& ArrowFillLevels();

class GameMode_10 final : public PuzzleMode {
 public:
  explicit GameMode_10(SceneObject& object)
      : PuzzleMode(object, Mode::ArrowFill, ArrowFillLevels(), Spacing::Wide) {}

  void StopMode() override { Stop_game_10_coroutine(); }
  void MatchCheck() override { Run(CheckTest()); }
  bool IsBoardSettled() const override { return !spawnProcess; }
  void Stop_game_10_coroutine();

  std::array<const Image*, kDirections.size()> arrowSprites{};

 private:
  struct Arrow {
    GridPosition position;
    Direction direction;
  };

  void SetUp(int difficulty) override;
  void Prepare(Cell& cell, char mark) override;
  Routine CheckTest();
  std::vector<Arrow> TakeCoveredArrows();
  Cell* FreeCellAhead(GridPosition from, Direction direction) const;

  std::vector<Arrow> arrows;  // Those that have not fired, from the bottom left.
  bool spawnProcess = false;
};

}  // namespace tilegrove
