/*
 * Steps through the splash screen's fade and checks the 16:9 band that the intro's text is
 * confined to. The splash is sampled on both sides of each change, because its shield over the
 * menu ends at 2550 ms while the object itself stays until 3 s.
 */
#include "shell/splash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/game_driver.h"
#include "shell/resolution_screen.h"

namespace tilegrove {
namespace {

TEST(Splash, HoldsThenFadesAndShieldsTheMenuUntilJustAfterItIsClear) {
  GameDriver game({.stop_at_splash = true});
  const Splash& splash = *game.Find("splash screen")->Get<Splash>();
  struct Moment {
    Duration at;
    float alpha;
    bool shields;
  };
  Duration now{};
  for (const auto [at, alpha, shields] :
       {Moment{2049ms, 1, true}, Moment{2250ms, 0.5F, true}, Moment{2549ms, 0, true},
        Moment{2550ms, 0, false}, Moment{2999ms, 0, false}}) {
    // The moments count from the start; exchange turns them into steps, so the second advances by
    // 2250 - 2049 = 201 ms.
    game.Advance(at - std::exchange(now, at));
    for (const Sprite* picture : {splash.spriteRenderer, splash.sprRendererLogo}) {
      // The alpha may run below zero after the fade, which looks the same as zero.
      EXPECT_NEAR(std::max(picture->color.a, 0.0F), alpha, 1e-4F) << at.count();
    }
    EXPECT_NE(game.CanTap("main menu/classic"), shields) << at.count();
    EXPECT_TRUE(game.Shows("splash screen"));
  }
  game.Advance(1ms);
  EXPECT_FALSE(game.Shows("splash screen"));
}

TEST(Viewport, IsASixteenByNineBandAcrossTheMiddle) {
  struct Case {
    Vec2 screen;
    float bottom;
    float height;
  };
  for (const auto [screen, bottom, height] :
       {Case{{1920, 1080}, 0, 1}, Case{{2400, 1080}, -0.125F, 1.25F},
        Case{{1080, 1920}, 0.3418F, 0.3164F}}) {
    const Rect viewport = ResolutionScreen::Viewport(screen);
    EXPECT_LT(Length(viewport.min - Vec2{0, bottom}), 1e-4F) << screen.x;
    EXPECT_LT(Length(viewport.Size() - Vec2{1, height}), 1e-4F) << screen.x;
  }
}

TEST(Viewport, ConfinesTheIntrosTextAndNothingElse) {
  const GameDriver game({.first_launch = true});
  std::vector<Rect> windows;
  for (const DisplayItem& item : game.runtime().Display()) {
    // Items that are not confined carry the whole screen as their clip.
    if (item.clip != kScreen) windows.push_back(item.clip);
  }
  ASSERT_EQ(windows.size(), 1);
  EXPECT_LT(Length(windows.front().Size() - Vec2{1080, 607.5F}), 0.01F);
  EXPECT_LT(Length(windows.front().Centre() - kScreen.Centre()), 0.01F);
}

}  // namespace
}  // namespace tilegrove
