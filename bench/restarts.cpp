// Whether restarting a game leaves anything behind.
#include <malloc.h>

#include "figures.h"
#include "stage.h"

namespace tilegrove::bench {
namespace {

constexpr int kRestarts = 1000;
// Lets every shape's textures be made before the counting begins.
constexpr int kWarmingRestarts = 100;
// The allocator counts the blocks in its caches as in use, so its figure wavers. The least that a
// restart could lose is one block of 32 bytes; half of that is told from wavering.
constexpr long kWaveringBytes = 16L * kRestarts;

struct Holdings {
  long heap_bytes = 0;
  long objects = 0;
};

void PlayAndRestart(GameDriver& game, Stage& stage) {
  if (!game.Drag(*game.Shapes().at(0), {0, 0})) throw std::logic_error("a drop was refused");
  game.Tap("classic bar/restart");
  game.Settle();
  stage.Show(game.runtime());
  // Records that are the benchmark's own.
  stage.TakeFrames();
  game.sounds.clear();
  game.log.clear();
}

Holdings HoldingsAfter(int restarts, GameDriver& game, Stage& stage) {
  for (int restart = 0; restart < restarts; ++restart) PlayAndRestart(game, stage);
  // Deals differ in their number of tiles.
  game.Deal(kSingleTile);
  stage.Show(game.runtime());
  stage.TakeFrames();
  const struct mallinfo2 heap = mallinfo2();
  Holdings holdings{.heap_bytes = static_cast<long>(heap.uordblks + heap.hblkhd)};
  game.runtime().scene().root().Visit([&](SceneObject& /*object*/) { ++holdings.objects; });
  return holdings;
}

}  // namespace

Row Restarts() {
  const TemporaryDirectory store;
  Stage stage;
  GameDriver game(SavingIn(store.path()));
  game.Start(Mode::Classic);
  const Holdings before = HoldingsAfter(kWarmingRestarts, game, stage);
  const Holdings after = HoldingsAfter(kRestarts, game, stage);
  const long growth = after.heap_bytes - before.heap_bytes;
  return {.figure = "memory and scene objects after 1,000 restarts of a game",
          .game = Text("heap ", std::showpos, growth, std::noshowpos, " bytes, ", before.objects,
                       " → ", after.objects, " objects"),
          .target = Text("no growth (the heap wavers by under ", kWaveringBytes / 1000, " kB)"),
          .met = growth < kWaveringBytes && after.objects <= before.objects};
}

}  // namespace tilegrove::bench
