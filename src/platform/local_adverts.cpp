/*
 * Imitates an advert provider with a timed load and screens from the scene. A kind passes from
 * loading_ to loaded_ to showing_, and Close loads it again if the set-up lists it in keep_loaded.
 */
#include "platform/local_adverts.h"

#include <algorithm>

namespace tilegrove {

void LocalAdverts::Begin(AdvertSetup setup) {
  setup_ = std::move(setup);
  for (const AdvertKind kind : setup_.keep_loaded) Load(kind);
}

bool LocalAdverts::IsReady(AdvertKind kind) const { return !showing_ && loaded_.contains(kind); }

void LocalAdverts::Load(AdvertKind kind) {
  // A kind already loaded or on its way is left alone, so repeated calls start only one Fetch.
  if (!loaded_.contains(kind) && loading_.insert(kind).second) Run(Fetch(kind));
}

void LocalAdverts::Show(AdvertKind kind) {
  if (kind == AdvertKind::Banner) return banner->SetActive(true);
  if (!IsReady(kind)) return;
  loaded_.erase(kind);
  showing_ = kind;
  ScreenOf(kind).SetActive(true);
  if (kind == AdvertKind::RewardedVideo) Run(PlayVideo());
}

void LocalAdverts::Close() {
  if (!showing_) return;
  // Cleared before the callback runs, so that IsReady no longer refuses every kind by then.
  const AdvertKind kind = *std::exchange(showing_, std::nullopt);
  ScreenOf(kind).SetActive(false);
  if (std::ranges::count(setup_.keep_loaded, kind) > 0) Load(kind);
  if (kind == AdvertKind::RewardedVideo) setup_.on_video_closed(watched_ >= kVideoLength);
}

Routine LocalAdverts::Fetch(AdvertKind kind) {
  co_await Wait(kLoadTime);
  loading_.erase(kind);
  loaded_.insert(kind);
}

Routine LocalAdverts::PlayVideo() {
  watched_ = {};
  // Close ends the loop early by hiding the screen.
  while (video->IsActive()) {
    // With 3 scenes, 2 s of 4.5 s gives 2 * 3 / 4.5, cut to scene 1; the full length would give 3,
    // hence the limit on the next line.
    const auto scene = static_cast<std::size_t>(watched_ * std::ssize(video_scenes) / kVideoLength);
    video_picture->image = video_scenes[std::min(scene, video_scenes.size() - 1)];
    video_progress->fill = std::min(Seconds(watched_) / Seconds(kVideoLength), 1.0F);
    if (watched_ >= kVideoLength) break;
    watched_ += co_await NextFrame();
  }
}

SceneObject& LocalAdverts::ScreenOf(AdvertKind kind) const {
  return kind == AdvertKind::RewardedVideo ? *video : *interstitial;
}

}  // namespace tilegrove
