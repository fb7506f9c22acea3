/*
 * Checks when the intros and the story dialogs appear, how they are left and that they don't come
 * back by themselves. A saved preference under the dialog's own key tells whether it was seen:
 * tests plant "False" to make one due and expect "True" once it has been read or skipped.
 * LaunchBefore prepares such a store, and ReadThrough taps a dialog to its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// Clear of every button.
constexpr Vec2 kAnywhere{200, 900};

// Expects the dialog to be open at its first phrase, and closed by the tap after the last. The
// paging sound has to be the latest one when this is called, so let nothing else play between
// opening the dialog and reading it.
void ReadThrough(GameDriver& game, const Phrases& phrases) {
  for (const Phrase& phrase : phrases) {
    const Strings shown = TextsIn(game, "dialog");
    EXPECT_THAT(shown, Contains(phrase.text));
    EXPECT_EQ(game.Shows("dialog/hint"), !phrase.hero_num) << "the narrator's parchment";
    EXPECT_EQ(game.Shows("dialog/hero_0"), phrase.hero_num.has_value());
    if (phrase.hero_num) {
      EXPECT_THAT(shown, Contains(phrase.hero_name));
      EXPECT_EQ(PictureOf(game, "dialog/hero_0"), "hero_" + std::to_string(*phrase.hero_num));
    }
    EXPECT_EQ(game.sounds.back(), "paging");
    // Emptied so that a phrase can't pass on the paging sound of the one before.
    game.sounds.clear();
    game.TapAt(kAnywhere);
  }
  EXPECT_FALSE(game.Shows("dialog"));
}

GameDriver LaunchBefore(const char* unseen, std::size_t level) {
  PreferenceMap store = StoreBeforeMosaic(level);
  store[unseen] = "False";
  return GameDriver({.stored = store});
}

TEST(Intros, TheGameIntroScrollsFromTheFirstPressAndIsShownOnlyOnce) {
  GameDriver game({.first_launch = true});
  // Saved at launch, before the intro has been read or closed.
  EXPECT_EQ(game.Saved("game_intro"), "True");
  const Label& story = *Shown(game, "game intro/view/label").Get<Label>();
  EXPECT_EQ(story.text, English().GameIntro);
  EXPECT_EQ(story.scroll, 0);
  game.TapAt(kAnywhere);
  game.Advance(1s);
  EXPECT_GT(story.scroll, 0);
  game.Tap("game intro/close");
  EXPECT_TRUE(game.CanTap("main menu/story"));
  game.Relaunch();
  EXPECT_FALSE(game.Shows("game intro"));
}

TEST(Intros, TheStoryIntroIsShownOnceHoweverItIsLeft) {
  for (const std::string way_out : {"last page", "skip", "close"}) {
    SCOPED_TRACE(way_out);
    GameDriver game({.stored = {{"story_intro_0", "False"}}});
    game.Tap("main menu/story");
    game.Tap("story parts/part 0");
    if (way_out == "last page") {
      for (const std::string& page : English().StoryIntro[0]) {
        EXPECT_TRUE(game.ShowsText(page));
        game.TapAt(kAnywhere);
        EXPECT_EQ(game.sounds.back(), "paging");
      }
    } else {
      game.Tap("story intro/" + way_out);
    }
    EXPECT_EQ(game.Saved("story_intro_0"), "True");
    game.Tap("story levels/back");
    game.Tap("story parts/part 0");
    EXPECT_FALSE(game.Shows("story intro"));
  }
}

TEST(Dialogs, ALevelOpensOnceWithItsDialogWhileTheModeButtonsWait) {
  GameDriver game = LaunchBefore("dialog_begin_2", 2);
  game.OpenStoryLevel(2);
  EXPECT_FALSE(game.Shows("challenge map/slot 6"));
  ReadThrough(game, English().DialogsBegin[2]);
  EXPECT_TRUE(game.CanTap("challenge map/slot 6"));
  EXPECT_EQ(game.Saved("dialog_begin_2"), "True");
  EXPECT_THAT(Hints(game), IsEmpty());
  game.Tap("map bar/back");
  game.Tap("story levels/level 2");
  EXPECT_FALSE(game.Shows("dialog"));
}

TEST(Dialogs, ALockedLevelTellsNothingUntilItIsBoughtAndOpened) {
  // The mosaic of level 0 is won and there are coins to spend, so level 1 can be bought but isn't
  // open yet.
  GameDriver game(
      {.stored = {
           {"story_progress_p0_l0_m6_c0", "True"}, {"dialog_begin_1", "False"}, {"coins", 999}}});
  game.OpenStoryLevel(1);
  EXPECT_FALSE(game.Shows("dialog"));
  game.Tap("unlock panel/unlock");
  game.Tap("story levels/level 1");
  game.Tap("dialog/skip");
  EXPECT_THAT(Hints(game), IsEmpty());
  EXPECT_EQ(game.Saved("dialog_begin_1"), "True");
}

TEST(Dialogs, OnlyAWonMosaicBringsTheClosingDialog) {
  GameDriver game({.stored = {{"dialog_end_0", "False"}}});
  game.OpenStoryLevel(0);
  // The closing dialog is due, but slot 0 isn't the mosaic, so its win must not bring it.
  game.Tap("challenge map/slot 0");
  WinChallenge(game);
  game.Tap("win panel/close");
  EXPECT_FALSE(game.Shows("dialog"));

  GameDriver mosaic = LaunchBefore("dialog_end_2", 2);
  mosaic.OpenStoryLevel(2);
  mosaic.Tap("challenge map/slot 6");
  mosaic.Tap("story bar/close");
  EXPECT_FALSE(mosaic.Shows("dialog"));
  mosaic.Tap("challenge map/slot 6");
  AssembleMosaic(mosaic);
  // Lets the hints of the win go, so the exact match below finds only the one that follows the
  // dialog.
  mosaic.Advance(3s);
  mosaic.Tap("win panel/close");
  ReadThrough(mosaic, English().DialogsEnd[2]);
  EXPECT_THAT(Hints(mosaic), ElementsAre(TextOf(HintId::LevelFinished)));
  EXPECT_EQ(mosaic.Saved("dialog_end_2"), "True");
}

TEST(Dialogs, AClosingDialogThatWasCutShortIsToldWhenItsLevelIsNextOpened) {
  GameDriver game = LaunchBefore("dialog_end_9", 9);
  PlayMosaic(game, 9);
  game.Tap("win panel/close");
  // One tap moves on by a single phrase; the relaunch then ends the dialog before it has counted
  // as seen.
  game.TapAt(kAnywhere);
  game.Relaunch();
  game.OpenStoryLevel(9);
  ReadThrough(game, English().DialogsEnd[9]);
  game.Tap("map bar/back");
  game.Tap("story levels/level 9");
  EXPECT_FALSE(game.Shows("dialog"));
}

TEST(Dialogs, TheReplayButtonTellsTheLatestOneFromItsStart) {
  GameDriver game = LaunchBefore("dialog_end_1", 1);
  game.OpenStoryLevel(1);
  game.Tap("map bar/replay dialog");
  game.TapAt(kAnywhere);
  game.Tap("dialog/skip");
  game.Tap("map bar/replay dialog");
  // The mosaic of level 1 isn't won, so its opening dialog is the latest, and it starts from the
  // first phrase although the last replay was left further on. Level 0 is won, so there the
  // closing dialog is the latest.
  ReadThrough(game, English().DialogsBegin[1]);

  game.Tap("map bar/back");
  game.Tap("story levels/level 0");
  game.Tap("map bar/replay dialog");
  EXPECT_THAT(TextsIn(game, "dialog"), Contains(English().DialogsEnd[0].front().text));
  game.Tap("dialog/skip");
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::LevelFinished)));
}

}  // namespace
}  // namespace tilegrove
