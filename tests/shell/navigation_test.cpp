/*
 * Walks through the menus by tapping and compares which screens are up at each point. A journey is
 * a list of steps; it is followed inwards to its last screen and then back out, and each way back
 * must restore exactly the screens seen before. Further tests cover pop-ups blocking the menu, the
 * background picture and the timing of the splash.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "driver/stored_progress.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

// The result follows the fixed order of this list, so two calls can be compared with plain
// equality.
Strings ScreensShown(const GameDriver& game) {
  Strings shown;
  for (const char* screen :
       {"main menu", "story parts", "story levels", "challenge map/part 0", "tower parts",
        "roulette screen", "unlock panel", "shop panel", "settings panel", "erase panel",
        "achievements panel", "tasks panel", "leaderboard panel", "map bar", "story bar",
        "classic bar", "tower bar", "booster panel", "board"}) {
    if (game.Shows(screen)) shown.emplace_back(screen);
  }
  return shown;
}

// A tap on there must lead to exactly the screens in shown, and a tap on back must undo it.
struct Step {
  const char* there;
  Strings shown;
  const char* back;
};

void GoThereAndBack(GameDriver& game, std::span<const Step> steps) {
  if (steps.empty()) return;
  const auto& [there, shown, back] = steps.front();
  const Strings before = ScreensShown(game);
  game.Tap(there);
  EXPECT_THAT(ScreensShown(game), UnorderedElementsAreArray(shown)) << there;
  // The deeper steps run before this step's way back is tapped, so the screens close in reverse
  // order: in the first journey that is the game, the map, the levels, then the parts.
  GoThereAndBack(game, steps.subspan(1));
  game.Tap(back);
  EXPECT_EQ(ScreensShown(game), before) << back;
}

TEST(Navigation, EveryScreenIsReachedFromTheMainMenuAndLeftTheWayItCame) {
  const Step parts{"main menu/story", {"story parts"}, "story parts/back"};
  const Step levels{"story parts/part 0", {"story levels"}, "story levels/back"};
  // Pop-ups list the screen behind them as well, since it stays visible under them.
  const std::vector<std::vector<Step>> journeys = {
      {parts,
       levels,
       {"story levels/level 1", {"challenge map/part 0", "map bar"}, "map bar/back"},
       {"challenge map/slot 3", {"story bar", "board"}, "story bar/close"}},
      {parts,
       levels,
       {"story levels/level 2", {"story levels", "unlock panel"}, "unlock panel/close"}},
      {{"main menu/tower", {"tower parts"}, "tower parts/back"},
       {"tower parts/part 0", {"tower bar", "booster panel", "board"}, "tower bar/close"}},
      {{"main menu/classic", {"classic bar", "booster panel", "board"}, "classic bar/close"}},
      {{"main menu/roulette", {"roulette screen"}, "roulette screen/back"}},
      {{"main menu/shop", {"main menu", "shop panel"}, "shop panel/close"}},
      {{"main menu/settings", {"main menu", "settings panel"}, "settings panel/close"},
       {"settings panel/erase",
        {"main menu", "settings panel", "erase panel"},
        "erase panel/cancel"}},
      {{"main menu/achievements", {"main menu", "achievements panel"}, "achievements panel/close"}},
      {{"main menu/tasks", {"main menu", "tasks panel"}, "tasks panel/close"}},
      {{"main menu/leaderboard", {"main menu", "leaderboard panel"}, "leaderboard panel/close"}},
  };
  StoredProgress store;
  // Level 0 is won so that level 1 can open its map. Level 2 needs the mosaic of level 1, in slot
  // 6, to be won, yet must still be locked so that its unlock panel comes up.
  store.WinStoryLevel(0);
  store.WinChallenges(1, 6, 1);
  store.UnlockStoryLevels(2);
  GameDriver game({.stored = store.values});
  EXPECT_THAT(ScreensShown(game), ElementsAre("main menu"));
  for (const std::vector<Step>& journey : journeys) GoThereAndBack(game, journey);
}

TEST(Navigation, APopUpKeepsTapsFromTheMenuBehindIt) {
  GameDriver game;
  for (const std::string door : {"shop", "settings", "achievements", "tasks", "leaderboard"}) {
    game.Tap("main menu/" + door);
    EXPECT_FALSE(game.CanTap("main menu/roulette")) << door;
    game.Tap(door + " panel/close");
  }
}

TEST(Navigation, TheBackgroundFollowsTheTowerAndTheStory) {
  GameDriver game;
  game.Start(Mode::Tower);
  EXPECT_EQ(PictureOf(game, "background"), "background_tower");
  game.Tap("tower bar/close");
  game.Tap("tower parts/back");
  game.Tap("main menu/story");
  EXPECT_EQ(PictureOf(game, "background"), "background_story");
}

TEST(Navigation, TheSplashHoldsFadesAndLetsTapsThroughOnceItIsClear) {
  GameDriver game({.stop_at_splash = true});
  // Counted from here, the splash is half clear at 2.25 s, still blocks taps at 2.54 s, lets them
  // through at 2.55 s and is gone at 3 s.
  game.Advance(2.25s);
  EXPECT_FLOAT_EQ(Shown(game, "splash screen").Get<Sprite>()->color.a, 0.5F);
  game.Advance(0.29s);
  EXPECT_FALSE(game.CanTap("main menu/classic"));
  game.Advance(0.01s);
  EXPECT_TRUE(game.CanTap("main menu/classic"));
  game.Advance(0.45s);
  EXPECT_FALSE(game.Shows("splash screen"));
  EXPECT_TRUE(game.ShowsText("v. 1.0.0"));
}

}  // namespace
}  // namespace tilegrove
