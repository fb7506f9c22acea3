/*
 * Opens the list of story levels with different saved progress and checks what the buttons show
 * and do. Two conditions are kept apart: the mosaic of the level before must be won, and the level
 * must be unlocked with coins. A tap opens the level, brings up the unlock panel or does nothing,
 * depending on these two.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "driver/stored_progress.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;

void OpenLevelList(GameDriver& game) {
  game.Tap("main menu/story");
  game.Tap("story parts/part 0");
}

int PriceOf(std::size_t level) { return ShippedContent().prices.story_levels[level]; }

// Level 0 is won, so level 1 lacks nothing but its price, and the coins alone decide the outcome.
PreferenceMap FirstLevelWon(int coins) {
  StoredProgress store{{{"coins", coins}}};
  store.WinStoryLevel(0);
  return store.values;
}

TEST(StoryLevels, OnlyTheFirstStartsUnlockedAndEachLockShowsItsPrice) {
  GameDriver game;
  OpenLevelList(game);
  EXPECT_FALSE(game.Shows("level 0/img_lock"));
  // Starts at 1 because level 0 has no lock and so no price to show.
  for (std::size_t level = 1; level < kStoryLevels; ++level) {
    EXPECT_THAT(TextsIn(game, "level " + std::to_string(level) + "/img_lock"),
                ElementsAre(std::to_string(PriceOf(level))));
  }
}

TEST(StoryLevels, ALevelSaysThatItWaitsUntilTheMosaicBeforeItIsWon) {
  GameDriver game({.stored = StoreBeforeMosaic(0)});
  OpenLevelList(game);
  EXPECT_FALSE(game.Shows("level 0/waiting"));
  EXPECT_THAT(TextsIn(game, "level 1/waiting"), ElementsAre("First mend"));
  game.Tap("story levels/back");
  game.Tap("story parts/back");

  PlayMosaic(game, 0);
  game.Tap("win panel/close");
  game.Tap("map bar/back");
  EXPECT_FALSE(game.Shows("level 1/waiting"));
  EXPECT_TRUE(game.Shows("level 2/waiting"));
}

TEST(StoryLevels, TheButtonsShowSavedProgressTheFirstTimeTheScreenOpens) {
  StoredProgress store;
  store.WinStoryLevel(0);
  store.WinChallenges(1, 0, 3);
  store.WinChallenges(1, 4, 2);
  GameDriver game({.stored = store.values});
  OpenLevelList(game);
  // Level 1 has 3 wins in one slot and 2 in another, so it reads 5/17 and its bar is filled to
  // about 0.29.
  for (const auto& [level, won] : {std::pair{"level 0", 17}, {"level 1", 5}, {"level 9", 0}}) {
    EXPECT_THAT(TextsIn(game, std::string(level) + "/txt_progress"),
                ElementsAre(std::to_string(won) + "/17"));
    EXPECT_FLOAT_EQ(Shown(game, std::string(level) + "/img_progress").Get<Sprite>()->fill,
                    static_cast<float>(won) / 17);
  }
}

TEST(StoryLevels, ALevelStaysShutUntilTheMosaicBeforeItIsWonEvenIfUnlocked) {
  PreferenceMap store = StoreBeforeMosaic(0);
  store["story_unlock_p0_l1"] = "True";
  store["dialog_begin_1"] = "False";
  GameDriver game({.stored = store});
  OpenLevelList(game);
  const Strings before = game.Texts();
  game.Tap("story levels/level 1");
  game.Tap("story levels/level 2");
  game.Advance(0.5s);
  // Level 1 is unlocked but waits for the mosaic of level 0, and level 2 is still locked as well;
  // both taps must leave the texts untouched.
  EXPECT_EQ(game.Texts(), before);
}

TEST(StoryLevels, ExactlyThePriceUnlocksALevelWhichOpensAtTheNextPress) {
  GameDriver game({.stored = FirstLevelWon(PriceOf(1))});
  game.OpenStoryLevel(1);
  game.Tap("unlock panel/unlock");
  EXPECT_EQ(game.Saved("coins"), "0");
  EXPECT_EQ(game.Saved("story_unlock_p0_l1"), "True");
  EXPECT_FALSE(game.Shows("level 1/img_lock"));
  EXPECT_TRUE(game.Shows("level 2/img_lock"));
  // Unlocking does not enter the level; that takes a tap of its own.
  game.Tap("story levels/level 1");
  EXPECT_THAT(TextsIn(game, "map bar"), ElementsAre(English().Text({"story_part_1_levels", 1})));
}

TEST(StoryLevels, OneCoinTooFewBringsAHintAndChangesNothing) {
  GameDriver game({.stored = FirstLevelWon(PriceOf(1) - 1)});
  game.OpenStoryLevel(1);
  const PreferenceMap before = game.Saved();
  game.Tap("unlock panel/unlock");
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::NotEnoughCoins)));
  EXPECT_THAT(TextsIn(game, "unlock panel"), Contains(std::to_string(PriceOf(1))));
  EXPECT_TRUE(game.Shows("level 1/img_lock"));
  // The whole store is compared, so neither the coins nor an unlock key may have changed.
  EXPECT_EQ(game.Saved(), before);
}

}  // namespace
}  // namespace tilegrove
