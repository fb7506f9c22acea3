// Line clearing until enough tiles have been placed.
#pragma once

#include "modes/story_mode.h"

namespace tilegrove {

class GameMode_5 final : public StoryMode {
 public:
  explicit GameMode_5(SceneObject& object) : StoryMode(object, Mode::TileCounter) {}

  int LevelCount() const override;
  void Game_5_AddCounter(int count) override;

  // Must be set before the mode starts, because SetUp writes to it without a test for null.
  Label* txt_target_game_5 = nullptr;

 private:
  void SetUp(int difficulty) override;
  void Deal(SceneObject& panel) override { DealThree(shapes_level, panel, random()); }

  // Reset by SetUp and capped at field_counter_target afterwards.
  int field_counter = 0;
  int field_counter_target = 0;
};

}  // namespace tilegrove
