// Cover a symmetric field; every tile laid also fills its mirror image with a block.
#pragma once

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `1` and `2` are the cells of the field's two halves.
const LevelTable& MirrorLevels();

class GameMode_6 final : public PuzzleMode {
 public:
  explicit GameMode_6(SceneObject& object)
      : PuzzleMode(object, Mode::Mirror, MirrorLevels(), Spacing::Fixed) {}

  void MatchCheck() override { Run(checkmatch()); }

 private:
  void SetUp(int difficulty) override;
  void Prepare(Cell& cell, char mark) override;
  Routine AddShapesCheck() override { return DealOnly(); }
  Routine checkmatch();
  Cell& MirrorOf(const Cell& cell) const;
};

}  // namespace tilegrove
