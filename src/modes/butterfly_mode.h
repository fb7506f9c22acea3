// Line clearing to catch a butterfly, which hops to a free cell after every drop.
#pragma once

#include "core/tile_kinds.h"
#include "modes/story_mode.h"

namespace tilegrove {

class GameMode_8 final : public StoryMode {
 public:
  explicit GameMode_8(SceneObject& object) : StoryMode(object, Mode::Butterfly) {}

  int LevelCount() const override;
  void MatchCheck() override;
  // Its landing may have filled the last gap of a group.
  void checkButterfly() override { StoryMode::MatchCheck(); }
  void ButterflyRemove() override { BM->ConditionWin(); }

  Template<Tile> prefabButterfly;

 private:
  void SetUp(int difficulty) override;

  Ref<TileButterfly> butterfly;
};

}  // namespace tilegrove
