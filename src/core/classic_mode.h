// The endless game. As the score grows the shapes get harder and cells turn dangerous.
#pragma once

#include "core/game_mode_base.h"

namespace tilegrove {

class GameMode_Classic final : public GameModeBase {
 public:
  explicit GameMode_Classic(SceneObject& object) : GameModeBase(object, Mode::Classic) {}

  void StartMode(int indexDifficultyBegin) override;
  void ShapesGenerate() override;

  std::size_t current_difficulty = 0;

 private:
  void DifficultyCalc();
};

}  // namespace tilegrove
