/*
 * Adds a butterfly to the line clearing of StoryMode: SetUp places it on the checkerboard, and
 * each match check clears lines first and then makes it fly.
 */
#include "modes/butterfly_mode.h"

#include "core/classic_pools.h"

namespace tilegrove {
namespace {

constexpr GridPosition kFirstPerch{4, 4};

}  // namespace

// SetUp searches the same table, so difficulties from 1 to this count find a pool.
int GameMode_8::LevelCount() const { return static_cast<int>(kClassicPools.size()); }

void GameMode_8::MatchCheck() {
  StoryMode::MatchCheck();
  if (butterfly) butterfly->Fly();
}

void GameMode_8::SetUp(int difficulty) {
  BM->Panel_counter_game_3->SetActive(true);
  BuildCheckerboard();
  const auto* pool = FindLevel(kClassicPools, difficulty);
  if (pool == nullptr) return;
  FillPool(*pool);
  butterfly = BM->cells.At(kFirstPerch)->Place(prefabButterfly).object().Get<TileButterfly>();
}

}  // namespace tilegrove
