/*
 * Presses the shop's gift through the real menus and follows the coins into the saved store and
 * onto the screens that show a purse, then repeats a gift with a purse almost at the int limit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::IsSupersetOf;

TEST(Coins, TheShopsGiftPaysAtEveryPressAndEveryPurseShowsIt) {
  PreferenceMap store = StoreBeforeMosaic(0);
  // Winning the mosaic in slot 6 of level 0 is what lets level 1 bring up its unlock panel at the
  // end.
  store["story_progress_p0_l0_m6_c0"] = "True";
  store["coins"] = 1000;
  GameDriver game({.stored = store});
  game.Tap("main menu/shop");
  game.Tap("shop panel/free coins");
  game.Tap("shop panel/free coins");
  EXPECT_EQ(game.Saved("coins"), "1050");
  EXPECT_EQ(game.sounds.back(), "bonus");
  EXPECT_THAT(TextsIn(game, "shop panel"), IsSupersetOf({"1050", "x 25", "x 25"}));
  game.Tap("shop panel/close");

  const auto visit = [&](const char* door, const char* screen, const char* way_out) {
    game.Tap(door);
    EXPECT_THAT(TextsIn(game, screen), Contains("1050")) << screen;
    game.Tap(way_out);
  };
  visit("main menu/tasks", "tasks panel", "tasks panel/close");
  visit("main menu/roulette", "roulette screen", "roulette screen/back");
  visit("main menu/classic", "classic bar", "classic bar/close");
  game.Tap("main menu/tower");
  visit("tower parts/part 0", "tower bar", "tower bar/close");
  game.Tap("tower parts/back");
  game.OpenStoryLevel(1);
  EXPECT_THAT(TextsIn(game, "unlock panel"), Contains("1050"));
}

TEST(Coins, AFullPurseDoesNotOverflow) {
  constexpr int kMost = std::numeric_limits<int>::max();
  GameDriver game({.stored = {{"coins", kMost - 1}}});
  game.Tap("main menu/shop");
  // The gift is 25, so a sum from kMost - 1 would pass the int range; the balance has to stop at
  // kMost.
  game.Tap("shop panel/free coins");
  EXPECT_EQ(game.Saved("coins"), std::to_string(kMost));
}

}  // namespace
}  // namespace tilegrove
