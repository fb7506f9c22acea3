// Makes a view a 16 : 9 band across the middle of the screen. Not for the main view, of which it
// would leave under a third.
#pragma once

#include "platform/scene/widgets.h"

namespace tilegrove {

class ResolutionScreen final : public Component {
 public:
  static constexpr float KEEP_ASPECT = 16.0F / 9.0F;

  // In fractions of the screen.
  static constexpr Rect Viewport(Vec2 screen) {
    const float bands = 1 - screen.x / screen.y / KEEP_ASPECT;
    return {{0, bands / 2}, {1, 1 - bands / 2}};
  }

  // The view must stand at the centre of the screen.
  ResolutionScreen(SceneObject& object, Mask& view) : Component(object), view_(view) {}

 private:
  void Start() override { view_.size = Viewport(kScreenSize).Size() * kScreenSize; }

  Mask& view_;
};

}  // namespace tilegrove
