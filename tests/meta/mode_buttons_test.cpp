/*
 * Checks the mode buttons on the map of a story level against the saved wins: their count, glow,
 * picture and whether they take taps, and also which mode and difficulty each one starts. LookOf
 * gathers a button's state into a Look, so one comparison covers it and a failure prints it in
 * full.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "driver/stored_progress.h"
#include "meta/challenge_mode.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;

struct Look {
  std::string count;
  float glow = 0;
  std::string face;
  bool takes_taps = false;

  friend bool operator==(const Look&, const Look&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << look.count << ", glow " << look.glow << ", " << look.face << ", "
               << look.takes_taps;
  }
};

Look LookOf(const GameDriver& game, int slot) {
  const std::string path = "challenge map/slot " + std::to_string(slot);
  const auto& button = *Shown(game, path).Get<ChallengeMode>();
  return {button.txt_challenge_progress->text, button.maskArea->scale, PictureOf(game, path),
          game.CanTap(path)};
}

TEST(ModeButtons, TheyCountTheSavedWinsHalfASecondAfterTheMapOpens) {
  // Slot 1 gets a win at c1 with none at c0 and still has to read 1/3: the wins are counted,
  // whichever they are.
  StoredProgress store{{{"story_progress_p0_l0_m1_c1", "True"}}};
  store.WinChallenges(0, 2, 2);
  store.WinChallenges(0, 3, 3);
  store.WinChallenges(0, 5, 1);
  GameDriver game({.stored = store.values});
  game.OpenStoryLevel(0);
  // The counts appear at half a second: 0.49 is still too early, and the next hundredth brings
  // them.
  game.Advance(0.49s);
  EXPECT_EQ(LookOf(game, 2), (Look{"0/3", 0, "node", true}));
  game.Advance(0.01s);
  // The glow grows through 0, 0.5 and 1 with the wins of a slot and jumps to 2 when it is
  // finished, so 1/1 looks like 3/3. A finished slot no longer takes taps.
  const std::vector<Look> expected = {{"0/3", 0, "node", true}, {"1/3", 0.5F, "node", true},
                                      {"2/3", 1, "node", true}, {"3/3", 2, "node_done", false},
                                      {"0/3", 0, "node", true}, {"1/1", 2, "node_done", false},
                                      {"0/1", 0, "node", true}};
  for (int slot = 0; const Look& look : expected) EXPECT_EQ(LookOf(game, slot++), look);
}

TEST(ModeButtons, AWinIsSavedUnderItsLevelAndSlotAndAReplayCountsNoFurther) {
  StoredProgress store{StoreBeforeMosaic(3)};
  store.values.erase("story_progress_p0_l3_m4_c2");
  GameDriver game({.stored = store.values});
  game.OpenStoryLevel(3);
  game.Tap("challenge map/slot 4");
  WinChallenge(game);
  EXPECT_EQ(game.Saved("story_progress_p0_l3_m4_c2"), "True");
  // The whole store is compared, so the replay may change neither the wins nor another saved
  // value, coins included.
  const PreferenceMap saved = game.Saved();
  game.Tap("interstitial/close");
  game.hub().GameChallengeNext();
  WinChallenge(game);
  game.Tap("win panel/close");
  EXPECT_EQ(game.Saved(), saved);
  EXPECT_EQ(LookOf(game, 4), (Look{"3/3", 2, "node_done", false}));
  game.Tap("map bar/back");
  // Only the mosaic is still to be won.
  EXPECT_THAT(TextsIn(game, "level 3/txt_progress"), ElementsAre("16/17"));
}

TEST(ModeButtons, EveryButtonOfTheMapStartsTheModeAndDifficultyItStandsFor) {
  StoredProgress store;
  // Each level is unlocked and won, so one launch can visit all the maps.
  store.UnlockStoryLevels(kStoryLevels);
  for (std::size_t level = 0; level < kStoryLevels; ++level) store.WinStoryLevel(level);
  GameDriver game({.stored = store.values});
  game.Tap("main menu/story");
  game.Tap("story parts/part 0");
  // No time passes, so the finished slots have not switched themselves off yet.
  for (int level = 0; const std::vector<ModeSlot>& slots : ShippedContent().challenge_map) {
    game.Tap("story levels/level " + std::to_string(level++));
    for (int index = 0; const ModeSlot& slot : slots) {
      const std::string button = "challenge map/slot " + std::to_string(index++);
      const std::string& name = English().mode_names[Number(slot.mode)];
      EXPECT_THAT(TextsIn(game, button), Contains(name));
      game.Tap(button);
      EXPECT_THAT(TextsIn(game, "story bar"), ElementsAre(name));
      EXPECT_EQ(game.hub().game_challenge_difficulty_selected, slot.indexDifficultyBegin);
      game.Tap("story bar/close");
    }
    game.Tap("map bar/back");
  }
}

}  // namespace
}  // namespace tilegrove
