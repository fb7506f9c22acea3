/*
 * Steps one scene at a time, replaces it once it has closed unless the game has quit, and commits
 * the preferences after each frame.
 */
#include "platform/scene/runtime.h"

#include <algorithm>

namespace tilegrove {
namespace {

// Time that passes beyond this, on top of a planned sleep, is a stall and is not played.
constexpr Duration kLongestFrame = 100ms;

}  // namespace

Runtime::Runtime(Host host, SceneBuilder build) : host_(std::move(host)), build_(std::move(build)) {
  LoadScene();
  host_.preferences.Commit();
}

void Runtime::Frame(Duration elapsed, std::span<const Touch> touches) {
  if (!scene_->IsClosed()) {
    // With the next routine due in 2s, at most 2.1s of the elapsed time is played; with none
    // waiting, at most 100ms.
    const Duration planned = scene_->scheduler().TimeToNextDue().value_or(Duration::zero());
    scene_->Frame(std::min(elapsed, planned + kLongestFrame), touches);
  }
  if (scene_->IsClosed() && !quit_) LoadScene();
  host_.preferences.Commit();
}

std::optional<Duration> Runtime::IdleTime() const {
  const std::optional<Duration> due = scene_->scheduler().TimeToNextDue();
  if (host_.preferences.IsSaved()) return due;
  // Unsaved preferences cap the idle time, so that a frame comes round to commit them again.
  return std::min(due.value_or(Duration::max()), Preferences::kRetryPeriod);
}

void Runtime::Quit() {
  quit_ = true;
  scene_->Close();
}

void Runtime::LoadScene() {
  // The old scene is destroyed before the next is built, so the two never exist together.
  scene_.reset();
  scene_ = std::make_unique<Scene>(*this);
  build_(*scene_);
  scene_->Frame(Duration::zero(), {});
}

}  // namespace tilegrove
