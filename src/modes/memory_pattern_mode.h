// A pattern shows for three seconds and must then be covered from memory.
#pragma once

#include "modes/puzzle_mode.h"

namespace tilegrove {

// `#` is a cell of the pattern, `o` any other cell of the field.
const LevelTable& MemoryPatternLevels();

class GameMode_3 final : public PuzzleMode {
 public:
  explicit GameMode_3(SceneObject& object)
      : PuzzleMode(object, Mode::MemoryPattern, MemoryPatternLevels(), Spacing::Wide) {}

  void StopMode() override { Stop_game_3_coroutine(); }
  void MatchCheck() override { Run(checkmatch3()); }
  // Shows the pattern and then deals: once a game, and not before the tutorial page has been seen.
  void ShapesGenerate() override;
  void Stop_game_3_coroutine();

  Label* txt_counter_game_3 = nullptr;

 private:
  void SetUp(int difficulty) override;
  void Prepare(Cell& cell, char mark) override;
  Routine AddShapesCheck() override;
  Routine checkmatch3();

  bool pattern_due_ = false;
};

}  // namespace tilegrove
