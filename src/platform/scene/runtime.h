// Runs a scene frame by frame without knowing of windows or clocks, and gives its components what
// lies outside it. The same seed, frame times and touches always give the same game.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/scene/display_list.h"
#include "platform/scene/scene.h"
#include "platform/store/preferences.h"
#include "platform/system/log.h"
#include "platform/system/random.h"
#include "platform/system/speaker.h"

namespace tilegrove {

struct Host {
  Preferences& preferences;
  Random& random;
  Speaker& speaker;
  Log debug_log;
  std::string version;
  std::string system_language;  // Its English name, such as "Russian".
};

class Runtime {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  // Builds the scene and runs its start steps.
  Runtime(Host host, SceneBuilder build);

  const Host& host() const { return host_; }
  Scene& scene() const { return *scene_; }

  // Everything a frame writes to the preferences is saved together at its end.
  void Frame(Duration elapsed, std::span<const Touch> touches = {});
  DisplayList Display() const { return BuildDisplayList(scene_->root()); }

  // How long nothing will happen unless the player acts; zero while something moves, and empty if
  // that is for ever.
  std::optional<Duration> IdleTime() const;

  // Both close the scene at once and take effect at the end of the frame.
  void Reload() { scene_->Close(); }
  void Quit();
  bool HasQuit() const { return quit_; }

 private:
  void LoadScene();

  Host host_;
  SceneBuilder build_;
  std::unique_ptr<Scene> scene_;
  bool quit_ = false;
};

}  // namespace tilegrove
