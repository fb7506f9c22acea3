/*
 * Works the settings panel by tapping: sound, erase, reload and quit. Restarts and a second,
 * freshly launched game are used to tell what was saved from what was only held in memory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Settings, MutingSilencesTheGameAcrossARestartUntilItIsUndone) {
  GameDriver game;
  game.Tap("main menu/settings");
  game.Tap("settings panel/sound");
  EXPECT_EQ(game.Saved("Audio_mute"), "True");
  // Drops the sounds made before muting, so an empty list later covers the restart as well.
  game.sounds.clear();
  game.Tap("settings panel/close");
  game.Relaunch();
  game.Tap("main menu/settings");
  EXPECT_THAT(game.sounds, IsEmpty());
  EXPECT_EQ(game.hub().BtnAudio->image->name, "icon_sound_off");

  game.Tap("settings panel/sound");
  EXPECT_EQ(game.Saved("Audio_mute"), "False");
  EXPECT_EQ(game.hub().BtnAudio->image->name, "icon_sound_on");
  game.Tap("settings panel/close");
  EXPECT_THAT(game.sounds, ElementsAre("button_click"));
}

TEST(Settings, ErasingStartsTheGameAsOnItsFirstDay) {
  PreferenceMap store = StoreBeforeMosaic(3);
  store.insert(
      {{"coins", 999}, {"Audio_mute", "True"}, {"language", "English"}, {"player_score", 50}});
  GameDriver game({.stored = store, .system_language = "Russian"});
  // A spin that is still running pays when the scene closes, which must not outlive the erasing.
  game.Tap("main menu/roulette");
  WatchVideo(game, "roulette screen/spin");
  game.Tap("roulette screen/back");
  game.Tap("main menu/settings");
  game.Tap("settings panel/erase");
  game.Tap("erase panel/confirm");
  // Erasing starts the game again, and this lets the splash pass.
  game.Advance(3s);

  GameDriver fresh({.first_launch = true, .system_language = "Russian"});
  // A game on its first launch supplies the expected values, so they follow the content and are
  // not written out here.
  EXPECT_EQ(game.Saved(), fresh.Saved());
  EXPECT_EQ(game.hub().coins, fresh.hub().coins);
  EXPECT_TRUE(game.ShowsText(Russian().GameIntro));
  game.Tap("game intro/close");
  // The store began muted, so a single click shows that muting was erased too.
  EXPECT_THAT(game.sounds, ElementsAre("button_click"));
}

TEST(Settings, ADoubleTapAnywhereOnTheEraseButtonErasesNothing) {
  GameDriver game({.stored = {{"coins", 999}}});
  game.Tap("main menu/settings");
  const Rect button = Shown(game, "settings panel/erase").Get<Button>()->Reach();
  // Offsets are fractions of the button's size from its centre; 0.49 stays just inside the edge.
  // Five by three gives 15 points.
  for (const float x : {-0.49F, -0.25F, 0.0F, 0.25F, 0.49F}) {
    for (const float y : {-0.49F, 0.0F, 0.49F}) {
      const Vec2 point = button.Centre() + button.Size() * Vec2{x, y};
      game.TapAt(point);
      ASSERT_TRUE(game.Shows("erase panel"));
      game.TapAt(point);
      ASSERT_EQ(game.Saved("coins"), "999") << x << ", " << y;
      // The second tap may have closed the panel by itself, depending on where it landed.
      if (game.Shows("erase panel")) game.Tap("erase panel/cancel");
    }
  }
}

TEST(Settings, ReloadingKeepsWhatIsSavedAndQuittingEndsTheGame) {
  GameDriver game({.stored = {{"coins", 999}}});
  game.Tap("main menu/settings");
  game.Tap("settings panel/reload");
  EXPECT_TRUE(game.Shows("splash screen"));
  game.Advance(3s);
  EXPECT_EQ(game.hub().coins, 999);
  game.Tap("main menu/settings");
  EXPECT_FALSE(game.runtime().HasQuit());
  game.Tap("settings panel/quit");
  EXPECT_TRUE(game.runtime().HasQuit());
}

}  // namespace
}  // namespace tilegrove
