// An advert provider that needs no network: it shows screens that the scene has built.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/scene/widgets.h"
#include "platform/services/adverts.h"

namespace tilegrove {

class LocalAdverts final : public Component, public Adverts {
 public:
  static constexpr Duration kLoadTime = 3s;
  static constexpr Duration kVideoLength = 4500ms;

  using Component::Component;

  void BeSilentWhenCallsAre() override {}  // These adverts have no sound.
  void ReportEveryLoad(AdvertKind kind) override { every_load_reported_.insert(kind); }
  void KeepLoaded(AdvertKind kind) override { kept_loaded_.insert(kind); }
  void Listen(AdvertKind kind, Listener listener) override {
    listeners_[kind] = std::move(listener);
  }
  void Begin(const std::string& application_key, const std::vector<AdvertKind>& kinds) override;
  bool IsReady(AdvertKind kind) const override;
  void Load(AdvertKind kind) override { Run(Fetch(kind, /*reported=*/true)); }
  void Show(AdvertKind kind) override;
  // For the close button of the interstitial and of the video.
  void Close();

  SceneObject* banner = nullptr;
  SceneObject* interstitial = nullptr;
  SceneObject* video = nullptr;
  Sprite* video_picture = nullptr;
  Sprite* video_progress = nullptr;
  std::vector<const Image*> video_scenes;

 private:
  void Restock(AdvertKind kind);
  Routine Fetch(AdvertKind kind, bool reported);
  Routine PlayVideo();
  SceneObject& ScreenOf(AdvertKind kind) const;
  void Report(AdvertKind kind, AdvertEvent event) const;

  std::set<AdvertKind> every_load_reported_;
  std::set<AdvertKind> kept_loaded_;
  std::map<AdvertKind, Listener> listeners_;
  std::set<AdvertKind> loading_;
  std::set<AdvertKind> loaded_;
  std::optional<AdvertKind> showing_;
  Duration watched_{};
};

}  // namespace tilegrove
