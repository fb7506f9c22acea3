/*
 * Setting a parameter to a different value plays the clip bound to that pair, as a routine that
 * takes the place of the one before.
 */
#include "platform/scene/animator.h"

namespace tilegrove {

void Animator::Bind(std::string_view parameter, int value, Clip clip) {
  bindings_.push_back({std::string(parameter), value, std::move(clip)});
}

void Animator::SetInt(std::string_view parameter, int value) {
  if (Value(parameter) == value) return;
  values_[std::string(parameter)] = value;
  for (const Binding& binding : bindings_) {
    if (binding.parameter == parameter && binding.value == value) Play(binding.clip);
  }
}

int Animator::Value(std::string_view parameter) const {
  const auto found = values_.find(parameter);
  return found != values_.end() ? found->second : 0;
}

void Animator::PlayEntrance() {
  if (entrance.apply) Play(entrance);
}

void Animator::Play(const Clip& clip) {
  StopRoutines();
  // A clip cut off halfway would otherwise leave its pose under the next one.
  object().pose = {};
  if (clip.apply) Run(Animate(clip));
}

Routine Animator::Animate(Clip clip) {
  Duration time{};
  while (time < clip.length) {
    clip.apply(object(), Seconds(time) / Seconds(clip.length));
    time += co_await NextFrame();
    // At 450ms a looping clip of 400ms goes on from 50ms, so the loop condition holds until the
    // routine is stopped.
    if (clip.loops) time %= clip.length;
  }
  clip.apply(object(), 1);
}

}  // namespace tilegrove
