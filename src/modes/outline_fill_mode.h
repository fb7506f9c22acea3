// Cover every cell of an outline with the shapes given.
#pragma once

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `#` is a cell of the outline.
const LevelTable& OutlineFillLevels();

class GameMode_2 final : public PuzzleMode {
 public:
  explicit GameMode_2(SceneObject& object)
      : PuzzleMode(object, Mode::OutlineFill, OutlineFillLevels(), Spacing::Wide) {}

  void MatchCheck() override;

 private:
  Routine checkmatch();
};

}  // namespace tilegrove
