// Starts the game intro scrolling at the first press.
#pragma once

#include <string_view>

#include "platform/scene/animator.h"

namespace tilegrove {

class GameIntroClick final : public Component {
 public:
  static constexpr std::string_view kScroll = "Scroll";

  GameIntroClick(SceneObject& object, Animator& text) : Component(object), anim(text) {}

  void Press() { anim.SetBool(kScroll, true); }

 private:
  Animator& anim;
};

}  // namespace tilegrove
