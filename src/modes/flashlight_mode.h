// Line clearing to turn flashlights: each clear through one changes its colour, and the game is won
// when they show the colours asked for, in any order.
#pragma once

#include "core/tile_kinds.h"
#include "modes/story_mode.h"

namespace tilegrove {

// A digit is a flashlight that starts in that colour.
const LevelTable& FlashlightLevels();

class GameMode_9 final : public StoryMode {
 public:
  explicit GameMode_9(SceneObject& object) : StoryMode(object, Mode::Flashlight) {}

  int LevelCount() const override { return static_cast<int>(FlashlightLevels().size()); }
  void MatchCheck() override;

  Template<Sprite> prefabObjective;
  Template<Tile> prefabFlashlight;
  std::vector<const Image*> flashlightSprites;
  std::vector<std::size_t> objective;

 private:
  void SetUp(int difficulty) override;
  Routine AddShapesCheck() override;
  void Deal(SceneObject& panel) override { DealThree(shapes_level, panel, random()); }
  bool DoColoursMatch() const;

  std::vector<Ref<TileFlashlight>> flashlights;
};

}  // namespace tilegrove
