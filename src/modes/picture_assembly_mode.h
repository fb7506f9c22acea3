// Put a mosaic together: every tile must land on the one cell where it belongs. It closes each
// story level and earns its achievement.
#pragma once

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `#` is a cell of the frame. The pieces are not listed here: they are cut from the pictures.
const LevelTable& PictureAssemblyLevels();
// The closed cells on each side of the frame.
int FrameMargin(const Level& level);

class GameMode_7 final : public PuzzleMode {
 public:
  explicit GameMode_7(SceneObject& object)
      : PuzzleMode(object, Mode::PictureAssembly, PictureAssemblyLevels(), Spacing::Wide) {}

  void MatchCheck() override { Run(checkmatch()); }

 private:
  void SetUp(int difficulty) override;
  Routine AddShapesCheck() override { return DealOnly(); }
  Routine checkmatch();
  bool IsPictureWhole() const;
};

}  // namespace tilegrove
