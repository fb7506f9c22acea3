// Destroys its object a set time after it starts.
#pragma once

#include "platform/scene/scene_object.h"

namespace tilegrove {

class Destroy final : public Component {
 public:
  Destroy(SceneObject& object, Duration life) : Component(object), lifeTime(life) {}

  Duration lifeTime;

 private:
  void Start() override { Run(CountDown()); }

  Routine CountDown() {
    if (lifeTime > Duration::zero()) co_await Wait(lifeTime);
    object().Destroy();
  }
};

}  // namespace tilegrove
