// Build a path across the water, from the source to the target. Every shape must cover a dotted
// cell, one beside what is already built.
#pragma once

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `~` is water, `A` the source, `B` the target and `x` a barrier.
const LevelTable& WaterPathLevels();

class GameMode_12 final : public PuzzleMode {
 public:
  explicit GameMode_12(SceneObject& object)
      : PuzzleMode(object, Mode::WaterPath, WaterPathLevels(), Spacing::Wide) {}

  void MatchCheck() override;
  bool CanAnchorOn(const Cell& cell) const override { return cell.game_mode_12_dotted; }

 private:
  void SetUp(int difficulty) override;
  void Prepare(Cell& cell, char mark) override;
  void SetDottedCell();
  Routine checkMatch();

  Ref<Cell> pointB;
};

}  // namespace tilegrove
