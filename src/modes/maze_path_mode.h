// Cover the way through a maze, from start to finish. Side passages look the same but do not count.
#pragma once

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `S` is the start, `F` the finish, `#` the path between them, `o` a side passage and `x` a wall.
const LevelTable& MazePathLevels();

class GameMode_13 final : public PuzzleMode {
 public:
  explicit GameMode_13(SceneObject& object)
      : PuzzleMode(object, Mode::MazePath, MazePathLevels(), Spacing::FixedCentred) {}

  void MatchCheck() override { Run(checkMatch()); }

 private:
  void Prepare(Cell& cell, char mark) override;
  Routine checkMatch();
};

}  // namespace tilegrove
