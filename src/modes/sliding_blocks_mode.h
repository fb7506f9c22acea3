// After every drop the whole board slides one step along the next arrow of a queue. The last drop
// must leave the middle covered.
#pragma once

#include <array>
#include <deque>

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `#` is a cell to be covered, `o` one of the ring around them, which looks dangerous but is free.
const LevelTable& SlidingBlocksLevels();

class GameMode_11 final : public PuzzleMode {
 public:
  explicit GameMode_11(SceneObject& object)
      : PuzzleMode(object, Mode::SlidingBlocks, SlidingBlocksLevels(), Spacing::FixedCentred) {}

  void MatchCheck() override { Run(Move()); }
  bool IsBoardSettled() const override { return !sliding_; }

  Template<Sprite> prefabArrow;
  std::array<const Image*, kDirections.size()> arrowSprites{};

 private:
  void SetUp(int difficulty) override;
  void Prepare(Cell& cell, char mark) override;
  Routine Move();
  std::vector<Cell*> FrontToBack(Direction direction) const;
  bool SlidePiece(Cell& from, Direction direction);

  std::deque<Direction> arrowsDirections;
  bool sliding_ = false;
};

}  // namespace tilegrove
