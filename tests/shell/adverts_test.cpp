/*
 * Plays adverts through the game's own buttons, with the local provider in place of a network, and
 * checks what they pay and when. Most tests start from an empty purse, so that the saved coins
 * show exactly what was earned. Time moves only as a test advances it, and a video must have had
 * its loading time before a button can show one, which is why the waits between videos matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "platform/services/local_adverts.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;

constexpr Duration kLoadTime = LocalAdverts::kLoadTime;

// From an empty purse.
GameDriver Launch() { return GameDriver({.stored = {{"coins", 0}}}); }

TEST(Adverts, TheBannerStaysThroughMenusAndGames) {
  GameDriver game;
  EXPECT_TRUE(game.Shows("banner"));
  game.Start(Mode::Classic);
  EXPECT_TRUE(game.Shows("banner"));
}

TEST(Adverts, AVideoPlaysAndPaysOnlyWhenItIsClosed) {
  GameDriver game = Launch();
  game.Tap("main menu/shop");
  game.Tap("shop panel/advert");
  // The video covers the shop, so the button beneath it must not answer.
  EXPECT_FALSE(game.CanTap("shop panel/free coins"));
  EXPECT_EQ(PictureOf(game, "video/advert_video_0"), "advert_video_0");
  // Even a second past the end the video stays open, with its last picture and a full bar, and has
  // paid nothing yet.
  game.Advance(LocalAdverts::kVideoLength + 1s);
  EXPECT_EQ(PictureOf(game, "video/advert_video_0"), "advert_video_2");
  EXPECT_EQ(Shown(game, "video/progress_fill").Get<Sprite>()->fill, 1);
  EXPECT_EQ(game.Saved("coins"), "0");
  game.Tap("video/close");
  EXPECT_EQ(game.Saved("coins"), "25");
}

TEST(Adverts, AVideoClosedEarlyPaysTooAndTheNextTakesAMomentToLoad) {
  GameDriver game = Launch();
  game.Tap("main menu/shop");
  for (const char* coins : {"25", "50"}) {
    game.Tap("shop panel/advert");
    game.Tap("video/close");
    EXPECT_EQ(game.Saved("coins"), coins);
    // Lets the next video load. Without this wait the next tap would find none.
    game.Advance(kLoadTime);
  }
  WatchVideo(game, "shop panel/advert");
  // One millisecond short of the loading time, so the tap gives a hint instead of a video and the
  // purse stays at 3 times 25.
  game.Advance(kLoadTime - 1ms);
  game.Tap("shop panel/advert");
  EXPECT_FALSE(game.Shows("video"));
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::NoAdvert)));
  EXPECT_EQ(game.Saved("coins"), "75");
}

TEST(Adverts, TheClassicBonusDoublesThisGamesCoinsHoweverEarlyItIsPressed) {
  for (const Duration delay : {0ms, 800ms, 3000ms}) {
    SCOPED_TRACE(delay.count());
    GameDriver game = Launch();
    game.Start(Mode::Classic);
    LoseClassic(game, 1000);
    game.Advance(2s);
    game.Tap("finish panel/restart");
    LoseClassic(game, 70);
    game.Advance(delay);
    game.Tap("finish panel/advert");
    game.Tap("video/close");
    game.Advance(2s);
    // The first game's 1000 points leave 100 coins and the second's 70 points 7. The bonus doubles
    // those 7 alone, giving 100 + 14; doubling the whole purse would give 214.
    EXPECT_EQ(game.Saved("coins"), "114");
    EXPECT_THAT(TextsIn(game, "finish panel"), Contains("14"));
    EXPECT_FALSE(game.Shows("finish panel/advert"));
  }
}

TEST(Adverts, TheBonusButtonHidesAtItsFirstPressEvenWithNoVideoAndIsBackNextGame) {
  GameDriver game = Launch();
  game.Start(Mode::Classic);
  // A score of 0 earns nothing, so this video has nothing to double, but it does use up the one
  // that was loaded.
  LoseClassic(game, 0);
  WatchVideo(game, "finish panel/advert");
  game.Tap("finish panel/restart");
  LoseClassic(game, 100);
  game.Tap("finish panel/advert");
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::NoAdvert)));
  // By now another video has had time to load, and still the button must stay away for this game.
  // The 10 coins for 100 points are therefore not doubled.
  game.Advance(kLoadTime);
  EXPECT_FALSE(game.Shows("finish panel/advert"));
  EXPECT_EQ(game.Saved("coins"), "10");
}

TEST(Adverts, AVideoGivesALostFloorBackWithAFreeBooster) {
  GameDriver game = Launch();
  game.Start(Mode::Tower);
  game.FillRow(0, /*except=*/{0});
  // Recorded before the loss, so that the comparisons below show the floor coming back as it was,
  // objectives included.
  const Strings board = game.BoardDrawing();
  const Strings objectives = TextsIn(game, "crystal objectives");
  LoseGame(game);
  WatchVideo(game, "tower lose panel/advert");
  game.Settle();
  EXPECT_FALSE(game.Shows("tower lose panel"));
  EXPECT_EQ(game.BoardDrawing(), board);
  EXPECT_EQ(TextsIn(game, "crystal objectives"), objectives);
  ASSERT_NE(game.PieceOut(), nullptr);
  EXPECT_TRUE(game.Drag(*game.PieceOut(), {0, 4}));
}

TEST(Adverts, TheLocalProviderReportsWhatBecomesOfEachAdvert) {
  GameDriver game({.stop_at_splash = true});
  Adverts& adverts = *game.hub().adverts;
  std::map<AdvertKind, std::vector<AdvertEvent>> heard;
  for (const AdvertKind kind : {AdvertKind::Interstitial, AdvertKind::RewardedVideo}) {
    // The kind is captured by value because the listener outlives this turn of the loop.
    adverts.Listen(kind, [&heard, kind](AdvertEvent event) { heard[kind].push_back(event); });
  }
  // Watching for one second ends in ClosedEarly, watching to the full length in Closed.
  for (const Duration watched : {Duration(1s), LocalAdverts::kVideoLength}) {
    game.Advance(kLoadTime);
    adverts.Show(AdvertKind::RewardedVideo);
    adverts.Show(AdvertKind::Interstitial);  // Refused: the screen is taken.
    game.Advance(watched);
    game.Tap("video/close");
  }
  EXPECT_THAT(heard[AdvertKind::RewardedVideo],
              ElementsAre(AdvertEvent::Shown, AdvertEvent::ClosedEarly, AdvertEvent::Shown,
                          AdvertEvent::Closed));
  // Loaded once and refused twice, it is never used up, so nothing more is heard of it.
  EXPECT_THAT(heard[AdvertKind::Interstitial], ElementsAre(AdvertEvent::Loaded));
}

}  // namespace
}  // namespace tilegrove
