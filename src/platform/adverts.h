// What the game needs of an advert provider. Callbacks must arrive on the main loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tilegrove {

enum class AdvertKind { Banner, Interstitial, RewardedVideo };

struct AdvertSetup {
  std::string application_key;  // A secret, never to be logged. May be empty.
  bool silent_when_calls_are = false;
  std::vector<AdvertKind> keep_loaded;  // Loaded at once, and again after each showing.
  std::function<void(bool watched_to_end)> on_video_closed;
};

class Adverts {
 public:
  virtual ~Adverts() = default;

  virtual void Begin(AdvertSetup setup) = 0;
  // Loaded, and allowed to be shown now.
  virtual bool IsReady(AdvertKind kind) const = 0;
  virtual void Load(AdvertKind kind) = 0;
  // The banner needs no loading and stays for good.
  virtual void Show(AdvertKind kind) = 0;
};

}  // namespace tilegrove
