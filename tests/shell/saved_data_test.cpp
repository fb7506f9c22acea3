/*
 * Plays a scripted session from the first launch and checks what it leaves in the preference
 * store, down to the exact keys and JSON text. The same session is then used to compare pictures
 * of the screens before and after a restart. Two shorter tests pin down that the tower shortcuts
 * write nothing and that a floor counts by its key alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "driver/stored_progress.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;

// These strings are compared character by character, so field order, spacing and array lengths are
// part of the saved form.
constexpr const char* kFirstMosaicGained =
    R"({"achCompletedPage_1":[true,false,false,false,false,false,false,false,false,false],)"
    R"("achCompletedPage_2":[false,false,false,false,false]})";
constexpr const char* kClassicTaskCollected =
    R"({"currentEventIndex":0,"eventCompleted":[false,false,false,false,false],)"
    R"("taskCompleted":[true,false,false,false,false],)"
    R"("rewardCompleted":[true,false,false,false,false]})";

void Tap(GameDriver& game, std::initializer_list<const char*> buttons) {
  for (const char* button : buttons) game.Tap(button);
}

// From the first launch, and back to the main menu.
void PlayALittleOfEverything(GameDriver& game) {
  // The order matters: intros, tutorials and dialogs come up because the store does not hold their
  // keys yet, and each has to be closed before the session can go on.
  Tap(game, {"game intro/close", "main menu/classic", "tutorial panel/close"});
  LoseClassic(game, 200);
  Tap(game, {"finish panel/close", "main menu/tasks", "tasks panel/reward 0", "tasks panel/close",
             "main menu/tower", "tower parts/part 0", "tutorial panel/close"});
  WinFloor(game);
  Tap(game, {"tower win panel/close", "tower parts/back", "main menu/story", "story parts/part 0",
             "story intro/skip", "story levels/level 0", "dialog/skip", "challenge map/slot 6",
             "tutorial panel/close"});
  AssembleMosaic(game);
  Tap(game, {"win panel/close", "dialog/skip", "map bar/back", "story levels/level 1",
             "unlock panel/unlock", "story levels/back", "story parts/back", "main menu/settings",
             "settings panel/sound", "settings panel/language", "settings panel/close"});
}

// What each screen that shows something saved looks like.
std::vector<DisplayList> Tour(GameDriver& game) {
  std::vector<DisplayList> views;
  // Gives animations time to end, so that both tours begin with the screens at rest.
  game.Advance(3s);
  for (const char* button :
       {"main menu/story", "story parts/part 0", "story levels/level 0", "map bar/back",
        "story levels/back", "story parts/back", "main menu/achievements",
        "achievements panel/close", "main menu/tasks", "tasks panel/close", "main menu/settings",
        "settings panel/close", "main menu/leaderboard", "leaderboard panel/close",
        "main menu/tower", "tower parts/back"}) {
    game.Tap(button);
    game.Advance(0.6s);
    views.push_back(game.runtime().Display());
  }
  return views;
}

TEST(SavedData, EveryKeyAndRecordIsWrittenInItsExactForm) {
  GameDriver game({.first_launch = true, .stored = StoreBeforeMosaic(0)});
  PlayALittleOfEverything(game);
  const Prices& prices = ShippedContent().prices;
  PreferenceMap expected = {
      {"coins", prices.starting_coins + 20 + English().events[0].tasks[0].taskReward -
                    prices.story_levels[1]},
      {"player_score", 200},
      {"Audio_mute", "True"},
      {"language", "Russian"},
      {"game_intro", "True"},
      {"story_intro_0", "True"},
      {"dialog_begin_0", "True"},
      {"dialog_end_0", "True"},
      {"tutorial_0", "True"},
      {"tutorial_4", "True"},
      {"tutorial_7", "True"},
      {"story_progress_p0_l0_m6_c0", "True"},
      {"story_unlock_p0_l1", "True"},
      {"tower_progress_p0_l0", "True"},
      {"save_data_ach", kFirstMosaicGained},
      {"save_data_task", kClassicTaskCollected}};
  // merge adds only keys that expected does not have yet, so the values above win. Comparing whole
  // maps then also catches a key that should not have been written.
  expected.merge(StoreBeforeMosaic(0));
  EXPECT_EQ(game.Saved(), expected);
}

TEST(SavedData, ARestartBringsBackEveryScreenAsItWas) {
  GameDriver game({.first_launch = true, .stored = StoreBeforeMosaic(0)});
  PlayALittleOfEverything(game);
  // A badge for a new achievement lasts only until its panel is opened.
  Tap(game, {"main menu/achievements", "achievements panel/close"});
  const std::vector<DisplayList> views = Tour(game);
  const PreferenceMap saved = game.Saved();

  game.Relaunch();
  const std::vector<DisplayList> views_after = Tour(game);
  // Both tours tap the same buttons, so equal indexes are the same screen.
  for (std::size_t i = 0; i < views.size(); ++i)
    EXPECT_TRUE(views_after[i] == views[i]) << "view " << i;
  EXPECT_EQ(game.Saved(), saved);
  game.Tap("main menu/classic");
  // The 200 saved as player_score is not part of the tour, so it is looked up in the classic bar.
  EXPECT_THAT(TextsIn(game, "classic bar"), Contains("200"));
}

TEST(SavedData, TheShortCutsUpTheTowerSaveNothing) {
  GameDriver game;
  const PreferenceMap saved = game.Saved();
  game.hub().TowerCompleteTestFew_1_30();
  game.hub().TowerCompleteTestFew_31_35();
  game.hub().TowerCompleteTestFew_36_40();
  game.hub().TowerCompleteTestFew_40_45();
  game.Start(Mode::Tower);
  // Floors 1 to 45 count as cleared in this session, so the climb goes on at 46 although no key
  // was written.
  EXPECT_THAT(TextsIn(game, "tower bar"), Contains("46"));
  EXPECT_EQ(game.Saved(), saved);
}

TEST(SavedData, AFloorsKeyCountsWhateverItHolds) {
  GameDriver game({.stored = {{"tower_progress_p0_l7", "False"},
                              {"tower_progress_p0_l49", 3},
                              {"tower_progress_p0_l50", "True"}}});
  game.Tap("main menu/tower");
  // The values "False" and 3 both count because their keys exist. Floor keys run from l0 to l49,
  // so l50 is outside the tower and the total is 2, not 3.
  EXPECT_THAT(TextsIn(game, "tower parts/txt_count"), ElementsAre("2/50"));
}

}  // namespace
}  // namespace tilegrove
