/*
 * Holds the splash for two seconds, fades both sprites to nothing over ten steps of 50 ms, and
 * switches the object off after ten more.
 */
#include "shell/splash.h"

namespace tilegrove {
namespace {

constexpr Duration kHoldTime = 2s;
constexpr Duration kStepTime = 50ms;
constexpr int kFadeSteps = 10;
constexpr int kAllSteps = 20;

}  // namespace

Routine Splash::SplashAnim() {
  co_await Wait(kHoldTime);
  for (int step = 1; step <= kAllSteps; ++step) {
    co_await Wait(kStepTime);
    const float alpha = 1 - static_cast<float>(step) / kFadeSteps;
    spriteRenderer->color.a = alpha;
    sprRendererLogo->color.a = alpha;
    // The shield goes at step 11, just after alpha reaches 0.
    shield->enabled = step <= kFadeSteps;
  }
  object().SetActive(false);
}

}  // namespace tilegrove
