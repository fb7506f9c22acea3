// Touches, the areas that take them, and the rule for which area a press belongs to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/scene/scene_object.h"

namespace tilegrove {

struct Touch {
  enum class Phase { Down, Move, Up, Cancel };

  Phase phase = Phase::Down;
  Vec2 point;               // On the screen.
  std::int64_t finger = 0;  // A cancel ends the touch of whichever finger.
};

// About a fingertip, in logical pixels.
inline constexpr float kSmallestPressArea = 144;

// Owns a touch from its press until exactly one release or cancel.
class PressArea : public Component {
 public:
  PressArea(SceneObject& object, Vec2 area_size) : Component(object), size(area_size) {}

  // On the screen: what the player sees, and that grown to a fingertip.
  Rect Bounds() const;
  Rect Reach() const;

  Vec2 size;  // Logical pixels.
  bool enabled = true;

 protected:
  friend class TouchRouter;

  virtual void OnPress(Vec2 /*world*/) {}
  virtual void OnDrag(Vec2 /*world*/) {}
  // `inside` says whether a press at that point would still find this area.
  virtual void OnRelease(bool /*inside*/) {}
  virtual void OnCancel() {}
};

// Covers the screen and keeps touches from whatever is drawn behind it.
class TouchShield final : public PressArea {
 public:
  explicit TouchShield(SceneObject& object) : PressArea(object, kScreenSize) {}

  std::function<void()> on_press;

 private:
  void OnPress(Vec2 /*world*/) override {
    if (on_press) on_press();
  }
};

// The nearest area within reach of a screen point that no shield hides; failing that the top
// shield; failing that null. Always null outside the screen, where things are parked.
PressArea* PressAreaAt(SceneObject& root, Vec2 point);

// Follows the first finger down and ignores the others until it lifts.
class TouchRouter {
 public:
  void Deliver(const Touch& touch, Scene& scene);

 private:
  void Press(const Touch& touch, Scene& scene);
  void Release(const Touch& touch, Scene& scene);
  void Cancel();

  std::optional<std::int64_t> finger_;
  Ref<PressArea> pressed_;
};

}  // namespace tilegrove
