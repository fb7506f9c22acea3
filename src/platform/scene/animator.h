// Animation by named parameter: the game sets a value, and the scene has said which clip that
// value plays.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_object.h"

namespace tilegrove {

struct Clip {
  Duration length{};
  // Called every frame with the progress, from exactly 0 to exactly 1.
  std::function<void(SceneObject& object, float progress)> apply;
  bool loops = false;
};

// Plays one clip at a time, each from the object's resting pose.
class Animator final : public Component {
 public:
  using Component::Component;

  void Bind(std::string_view parameter, int value, Clip clip);
  // Parameters start at 0; setting the value one already has does nothing.
  void SetInt(std::string_view parameter, int value);
  void SetBool(std::string_view parameter, bool value) { SetInt(parameter, value ? 1 : 0); }
  int Value(std::string_view parameter) const;

  void PlayEntrance();

  Clip entrance;  // Played at start and on every activation.

 private:
  struct Binding {
    std::string parameter;
    int value;
    Clip clip;
  };

  void Start() override { PlayEntrance(); }
  void OnActivated() override { PlayEntrance(); }
  void Play(const Clip& clip);
  Routine Animate(Clip clip);

  std::vector<Binding> bindings_;
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace tilegrove
