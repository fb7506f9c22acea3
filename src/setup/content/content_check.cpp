/*
 * Builds the whole game once in a local runtime that ends with the function. The speaker ignores
 * its calls, the log drops its lines and the preferences belong to this trial alone, so an error
 * thrown while building is the only result.
 */
#include "setup/content/content_check.h"

#include "platform/scene/runtime.h"
#include "setup/game_scene.h"

namespace tilegrove {
namespace {

class Silence final : public Speaker {
 public:
  void Play(const Sound& /*sound*/) override {}
  void SetMuted(bool /*muted*/) override {}
};

}  // namespace

void CheckContent(const Content& content) {
  const Log unheard = [](const std::string& /*line*/) {};
  Preferences unsaved(unheard);
  Random random(0);
  Silence silence;
  const Runtime trial({unsaved, random, silence, unheard}, [&](Scene& scene) {
    BuildGameScene(scene, content, {.local_scores = unsaved});
  });
}

}  // namespace tilegrove
