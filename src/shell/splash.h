// The logo that covers the first screen for a moment and then fades.
#pragma once

#include "platform/scene/widgets.h"

namespace tilegrove {

class Splash final : public Component {
 public:
  using Component::Component;

  Sprite* spriteRenderer = nullptr;
  Sprite* sprRendererLogo = nullptr;
  TouchShield* shield = nullptr;

 private:
  void Start() override { Run(SplashAnim()); }
  Routine SplashAnim();
};

}  // namespace tilegrove
