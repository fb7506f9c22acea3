#include "core/draggable.h"

#include <algorithm>

#include "core/board_manager.h"
#include "core/conventions.h"

namespace tilegrove {
namespace {

constexpr float kDimmedAlpha = 0.25F;

// On a binary fraction the positions of a shape's tiles are exact, so rounding can never carry one
// tile over a cell's edge before the others. The step is under half a pixel.
Vec2 Snapped(Vec2 world) {
  constexpr float kStepsPerUnit = 256;
  return Vec2{std::round(world.x * kStepsPerUnit), std::round(world.y * kStepsPerUnit)} /
         kStepsPerUnit;
}

}  // namespace

Draggable::Draggable(SceneObject& object, BoardManager& board, Vec2 full_size)
    : PressArea(object, full_size), BM(board) {
  object.scale = kRestingScale;
}

bool Draggable::CheckPlaceFree() const { return std::ranges::any_of(BM.cells, &Cell::IsFree); }

void Draggable::ReturnToSlot() {
  if (!std::exchange(held_, false)) return;
  object().position = startPos;
  object().scale = kRestingScale;
  object().order = 0;
}

void Draggable::OnPress(Vec2 finger) {
  if (!BM.canShapeMove) return;
  held_ = true;
  offset = object().World().position - finger + Vec2{0, kRaise / kPixelsPerUnit};
  object().scale = 1;
  object().order = kHeldOrder;
  OnDrag(finger);
}

void Draggable::OnDrag(Vec2 finger) {
  if (held_ && BM.canShapeMove) object().SetWorldPosition(Snapped(finger + offset));
}

void Draggable::OnRelease(bool /*inside*/) {
  if (held_ && Drop()) {
    object().Destroy();
  } else {
    ReturnToSlot();
  }
}

void Draggable::SetUsable(bool usable) {
  enabled = usable;
  for (const auto& tile : object().children()) tile->pose.opacity = usable ? 1 : kDimmedAlpha;
}

}  // namespace tilegrove
