/*
 * Stands in for an advert network with timers and scene objects: a fetched kind is ready after a
 * fixed wait, is used up by showing it, and is fetched again on closing if it is kept loaded. One
 * full-screen advert shows at a time, held in showing_; the banner needs no loading and stands
 * outside this. KeepLoaded must come before Begin, which fetches only the kinds kept loaded.
 */
#include "platform/services/local_adverts.h"

#include <algorithm>

namespace tilegrove {

void LocalAdverts::Begin(const std::string& /*application_key*/,
                         const std::vector<AdvertKind>& kinds) {
  for (const AdvertKind kind : kinds) Restock(kind);
}

bool LocalAdverts::IsReady(AdvertKind kind) const { return !showing_ && loaded_.contains(kind); }

void LocalAdverts::Show(AdvertKind kind) {
  if (kind == AdvertKind::Banner) {
    banner->SetActive(true);
  } else {
    if (!IsReady(kind)) return;
    loaded_.erase(kind);
    showing_ = kind;
    ScreenOf(kind).SetActive(true);
    // The screen must be active by now, since PlayVideo stops on an inactive one.
    if (kind == AdvertKind::RewardedVideo) Run(PlayVideo());
  }
  Report(kind, AdvertEvent::Shown);
}

void LocalAdverts::Close() {
  if (!showing_) return;
  // Cleared before the listener runs, so that it can show another loaded kind at once.
  const AdvertKind kind = *std::exchange(showing_, std::nullopt);
  ScreenOf(kind).SetActive(false);
  Restock(kind);
  const bool early = kind == AdvertKind::RewardedVideo && watched_ < kVideoLength;
  Report(kind, early ? AdvertEvent::ClosedEarly : AdvertEvent::Closed);
}

void LocalAdverts::Restock(AdvertKind kind) {
  if (kept_loaded_.contains(kind)) Run(Fetch(kind, every_load_reported_.contains(kind)));
}

Routine LocalAdverts::Fetch(AdvertKind kind, bool reported) {
  // A kind already loaded or on its way starts no second wait.
  if (loaded_.contains(kind) || !loading_.insert(kind).second) co_return;
  co_await Wait(kLoadTime);
  loading_.erase(kind);
  loaded_.insert(kind);
  if (reported) Report(kind, AdvertEvent::Loaded);
}

Routine LocalAdverts::PlayVideo() {
  watched_ = {};
  while (video->IsActive()) {
    // With four scenes, 2250 ms gives 2250 * 4 / 4500 = 2; the full 4500 ms gives 4, which is cut
    // to the last index, 3.
    const auto scene = static_cast<std::size_t>(watched_ * std::ssize(video_scenes) / kVideoLength);
    video_picture->image = video_scenes[std::min(scene, video_scenes.size() - 1)];
    video_progress->fill = std::min(Seconds(watched_) / Seconds(kVideoLength), 1.0F);
    // Checked after drawing, so the bar is seen full.
    if (watched_ >= kVideoLength) break;
    watched_ += co_await NextFrame();
  }
}

SceneObject& LocalAdverts::ScreenOf(AdvertKind kind) const {
  return kind == AdvertKind::RewardedVideo ? *video : *interstitial;
}

void LocalAdverts::Report(AdvertKind kind, AdvertEvent event) const {
  if (const auto found = listeners_.find(kind); found != listeners_.end()) found->second(event);
}

}  // namespace tilegrove
