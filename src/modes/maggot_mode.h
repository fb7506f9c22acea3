// Line clearing with maggots on the board. Every clear through one costs it a health; the last one
// gone wins.
#pragma once

#include "modes/story_mode.h"

namespace tilegrove {

// A digit is a maggot with that health.
const LevelTable& MaggotLevels();

class GameMode_1 final : public StoryMode {
 public:
  explicit GameMode_1(SceneObject& object) : StoryMode(object, Mode::Maggot) {}

  int LevelCount() const override { return static_cast<int>(MaggotLevels().size()); }
  void MaggotRemove() override;

  Template<Tile> prefabMaggot;

 private:
  void SetUp(int difficulty) override;

  int maggotCounter = 0;
};

}  // namespace tilegrove
