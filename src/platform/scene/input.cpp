#include "platform/scene/input.h"

#include <algorithm>
#include <vector>

#include "platform/scene/scene.h"

namespace tilegrove {
namespace {

struct Candidate {
  PressArea* area;
  int order;
};

void GatherWithinReach(SceneObject& object, Vec2 point, int order, std::vector<Candidate>& found) {
  if (!object.IsActive()) return;
  order += object.order;
  auto* area = object.Get<PressArea>();
  if (area != nullptr && area->enabled && area->Reach().Contains(point)) {
    found.push_back({area, order});
  }
  for (const auto& child : object.children()) GatherWithinReach(*child, point, order, found);
}

}  // namespace

Rect PressArea::Bounds() const {
  const Transform world = object().World();
  return Rect::Around(WorldToScreen(world.position), size * world.scale);
}

Rect PressArea::Reach() const {
  const Rect bounds = Bounds();
  return Rect::Around(bounds.Centre(), {std::max(bounds.Size().x, kSmallestPressArea),
                                        std::max(bounds.Size().y, kSmallestPressArea)});
}

PressArea* PressAreaAt(SceneObject& root, Vec2 point) {
  if (!kScreen.Contains(point)) return nullptr;
  std::vector<Candidate> back_to_front;
  GatherWithinReach(root, point, 0, back_to_front);
  std::ranges::stable_sort(back_to_front, {}, &Candidate::order);

  const auto distance = [point](const PressArea* area) {
    const Rect bounds = area->Bounds();
    return std::pair(bounds.DistanceTo(point), Length(bounds.Centre() - point));
  };
  PressArea* shield = nullptr;
  PressArea* nearest = nullptr;
  for (const Candidate& candidate : back_to_front) {
    if (dynamic_cast<TouchShield*>(candidate.area) != nullptr) {
      shield = candidate.area;
      nearest = nullptr;
    } else if (nearest == nullptr || distance(candidate.area) <= distance(nearest)) {
      nearest = candidate.area;
    }
  }
  return nearest != nullptr ? nearest : shield;
}

void TouchRouter::Deliver(const Touch& touch, Scene& scene) {
  if (touch.phase != Touch::Phase::Cancel && finger_ && *finger_ != touch.finger) return;
  switch (touch.phase) {
    case Touch::Phase::Down:
      Press(touch, scene);
      break;
    case Touch::Phase::Move:
      if (pressed_) pressed_->OnDrag(ScreenToWorld(touch.point));
      break;
    case Touch::Phase::Up:
      Release(touch, scene);
      break;
    case Touch::Phase::Cancel:
      Cancel();
      break;
  }
}

void TouchRouter::Press(const Touch& touch, Scene& scene) {
  Cancel();  // In case the finger's last release never arrived.
  finger_ = touch.finger;
  pressed_ = PressAreaAt(scene.root(), touch.point);
  if (pressed_) pressed_->OnPress(ScreenToWorld(touch.point));
}

void TouchRouter::Release(const Touch& touch, Scene& scene) {
  finger_.reset();
  PressArea* area = std::exchange(pressed_, nullptr).get();
  if (area == nullptr) return;
  // A flick can press, move and lift within one frame, and must land where it was let go.
  area->OnDrag(ScreenToWorld(touch.point));
  scene.contacts().Update();
  // Only an area within whose reach the finger lifts can be the one that a press there finds: a
  // shape that rides above the finger is let go without a search of the whole scene.
  area->OnRelease(area->Reach().Contains(touch.point) &&
                  PressAreaAt(scene.root(), touch.point) == area);
}

void TouchRouter::Cancel() {
  finger_.reset();
  if (const Ref<PressArea> area = std::exchange(pressed_, nullptr)) area->OnCancel();
}

}  // namespace tilegrove
