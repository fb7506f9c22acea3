// What the game needs of an advert provider. Callbacks must arrive on the main loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tilegrove {

enum class AdvertKind { Banner, Interstitial, RewardedVideo };

enum class AdvertEvent { Loaded, Shown, Closed, ClosedEarly };

class Adverts {
 public:
  using Listener = std::function<void(AdvertEvent event)>;

  virtual ~Adverts() = default;

  // These four come before `Begin`.
  virtual void BeSilentWhenCallsAre() = 0;
  // Otherwise only a load that the game asked for is reported.
  virtual void ReportEveryLoad(AdvertKind kind) = 0;
  // Loaded at once, and again after each showing.
  virtual void KeepLoaded(AdvertKind kind) = 0;
  virtual void Listen(AdvertKind kind, Listener listener) = 0;
  // The key is a secret, never to be logged. It may be empty.
  virtual void Begin(const std::string& application_key, const std::vector<AdvertKind>& kinds) = 0;

  // Loaded, and allowed to be shown now.
  virtual bool IsReady(AdvertKind kind) const = 0;
  virtual void Load(AdvertKind kind) = 0;
  // The banner needs no loading and stays for good.
  virtual void Show(AdvertKind kind) = 0;
};

}  // namespace tilegrove
