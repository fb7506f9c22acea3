// An advert provider that needs no network: it shows screens that the scene has built.
#pragma once

#include <set>
#include <vector>

#include "platform/adverts.h"
#include "platform/widgets.h"

namespace tilegrove {

class LocalAdverts final : public Component, public Adverts {
 public:
  static constexpr Duration kLoadTime = 3s;
  static constexpr Duration kVideoLength = 4500ms;

  using Component::Component;

  void Begin(AdvertSetup setup) override;
  bool IsReady(AdvertKind kind) const override;
  void Load(AdvertKind kind) override;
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
  Routine Fetch(AdvertKind kind);
  Routine PlayVideo();
  SceneObject& ScreenOf(AdvertKind kind) const;

  AdvertSetup setup_;
  std::set<AdvertKind> loading_;
  std::set<AdvertKind> loaded_;
  std::optional<AdvertKind> showing_;
  Duration watched_{};
};

}  // namespace tilegrove
