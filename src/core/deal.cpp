/*
 * Makes shapes from templates inside the panel and places each by a position relative to it. Two
 * layouts draw entries at random, with or without repeats, and the third keeps the pool's order.
 * An empty pool deals nothing.
 */
#include "core/deal.h"

namespace tilegrove {
namespace {

Shape& DealAt(const Template<Shape>& shape, SceneObject& panel, Vec2 slot) {
  Shape& dealt = shape(panel);
  dealt.object().position = slot;
  return dealt;
}

}  // namespace

void DealFour(const Pool& pool, SceneObject& panel, Random& random,
              const std::function<void(std::size_t turn, Shape&)>& on_dealt) {
  constexpr std::array kSlots = {-3.6F, -1.2F, 1.2F, 3.6F};
  // Drawn entries are erased from a copy, so the caller's pool stays whole for the next deal. A
  // template listed twice can still come up twice.
  Pool left = pool;
  for (std::size_t turn = 0; turn < kSlots.size() && !left.empty(); ++turn) {
    const auto drawn = left.begin() + static_cast<std::ptrdiff_t>(random.Below(left.size()));
    Shape& shape = DealAt(*drawn, panel, {kSlots[turn], 0});
    left.erase(drawn);
    if (on_dealt) on_dealt(turn, shape);
  }
}

void DealThree(const Pool& pool, SceneObject& panel, Random& random) {
  if (pool.empty()) return;
  for (const float x : {-3.0F, 0.0F, 3.0F}) DealAt(pool[random.Below(pool.size())], panel, {x, 0});
}

void DealWholePool(const Pool& pool, SceneObject& panel, Spacing spacing) {
  constexpr float kLeftmost = -3;
  const bool crowded = spacing == Spacing::Wide && pool.size() >= 7;
  const std::size_t first_row = crowded ? 4 : 3;
  const float step = crowded ? 2 : 3;
  const float second_row_y = spacing == Spacing::Wide ? -3 : -2;

  Vec2 slot{spacing == Spacing::FixedCentred && pool.size() == 1 ? 0 : kLeftmost, 0};
  for (std::size_t i = 0; i < pool.size(); ++i) {
    // Seven shapes with `Wide` put four at x -3, -1, 1 and 3; the fifth then starts the second row
    // at x -3, y -3.
    if (i == first_row) slot = {kLeftmost, second_row_y};
    DealAt(pool[i], panel, slot);
    slot.x += step;
  }
}

}  // namespace tilegrove
