/*
 * Starts games from stores that hold broken values and checks that each such value is treated as
 * if it were absent, with a line in the log. The first test compares two games that differ in one
 * key, through a snapshot of what was loaded. The others follow a damaged record until it is
 * written back, and walk through the screens whose "seen" marks cannot be trusted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "meta/achievements_manager.h"
#include "meta/task_manager.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;
using testing::StartsWith;

// Names the key but not the value. It has to match the logged line word for word.
std::string Complaint(const std::string& key) {
  return "Ignoring a bad saved value in \"" + key + "\"";
}

// All that the game has taken from its store.
auto Loaded(GameDriver& game) {
  const GameManager& hub = game.hub();
  const GameEventInfo& tasks = hub.TM->gameEventInfo;
  const AchievementInfo& achievements = hub.AM->achievementInfo;
  // The tuple holds copies, so snapshots of two games can be compared. The texts on show are
  // included, which catches a bad value that reaches the screen by another way.
  return std::tuple(hub.coins, hub.BtnAudio->image->name, hub.LM->lang, hub.UnlockLevels[0].Levels,
                    hub.CurrentProgressParts[0].levels[0].modes[0].challenges,
                    tasks.currentEventIndex, tasks.eventCompleted, tasks.taskCompleted,
                    tasks.rewardCompleted, achievements.achCompletedPage_1,
                    achievements.achCompletedPage_2, game.Texts());
}

TEST(BadSavedData, ABadValueCountsAsMissingAndTheGoodOnesAreKept) {
  const PreferenceMap good = {{"coins", 777},
                              {"story_unlock_p0_l2", "True"},
                              {"story_progress_p0_l0_m0_c1", "True"},
                              {"Audio_mute", "True"}};
  // Covers wrong types, numbers out of range, near misses such as "true" for "True", and records
  // that are cut short, wrongly shaped, not valid UTF-8 or nested ten thousand deep.
  const std::vector<std::pair<std::string, PreferenceValue>> cases = {
      {"coins", -1},
      {"coins", "500"},
      {"coins", std::int64_t{1} << 40},
      {"coins", {}},
      {"Audio_mute", "true"},
      {"Audio_mute", 1},
      {"language", 1},
      {"story_unlock_p0_l1", "Yes"},
      {"story_progress_p0_l0_m0_c0", ""},
      {"save_data_ach", 5},
      {"save_data_ach", R"({"achCompletedPage_1":[true,)"},
      {"save_data_ach", R"({"achCompletedPage_1":{"0":true},"achCompletedPage_2":[1,1,1,1,1]})"},
      {"save_data_task", "[3]"},
      {"save_data_task", "\xff\xfe"},
      {"save_data_task", std::string(10'000, '[')},
      {"save_data_task", R"({"currentEventIndex":6})"},
      {"save_data_task", R"({"currentEventIndex":-1})"},
      {"save_data_task", R"({"currentEventIndex":1.5})"},
      {"save_data_task", R"({"currentEventIndex":"2","taskCompleted":null})"},
      {"save_data_task", R"({"rewardCompleted":[true,true,true,true,true]})"},
  };
  for (const auto& [key, value] : cases) {
    // Cut to 100 characters, or the deeply nested case would flood the trace.
    SCOPED_TRACE(key + " " + testing::PrintToString(value).substr(0, 100));
    PreferenceMap store = good;
    // Both games lack the good value for this key, so a bad "coins" must give what an absent one
    // gives, not the 777. For a key that `good` does not hold, this does nothing.
    store.erase(key);
    GameDriver without({.stop_at_splash = true, .stored = store});
    store[key] = value;
    GameDriver with({.stop_at_splash = true, .stored = store});
    EXPECT_EQ(Loaded(with), Loaded(without));
    EXPECT_THAT(with.log, Contains(Complaint(key)));
    // An absent value is normal and must not be logged, so the complaint above can come only from
    // the bad one.
    EXPECT_THAT(without.log, Not(Contains(StartsWith("Ignoring"))));
  }
}

TEST(BadSavedData, ARecordKeepsItsGoodEntriesAndIsSavedWholeAgain) {
  GameDriver game(
      {.stored = {
           {"save_data_task",
            R"({"currentEventIndex":2,"eventCompleted":[true,true],)"
            R"("taskCompleted":[true,7,false,true,false,true,true],"rewardCompleted":[]})"},
           {"save_data_ach", R"({"achCompletedPage_1":[true],)"
                             R"("achCompletedPage_2":[false,true,false,false,false,true]})"}}});
  EXPECT_THAT(game.log, IsSupersetOf({Complaint("save_data_task"), Complaint("save_data_ach")}));
  game.Tap("main menu/tasks");
  // This and the tap below change one entry in each record, which makes the game save both whole.
  game.hub().AM->AddAch(AchievementPage::Mosaics, 9);
  game.Tap("tasks panel/reward 3");
  // In taskCompleted the 7 turns to false, its good neighbours stay, and the sixth and seventh
  // entries go. The two entries of eventCompleted are filled up with false to five, and the empty
  // rewardCompleted becomes five, of which the tap has set number 3.
  EXPECT_EQ(game.Saved("save_data_task"),
            R"({"currentEventIndex":2,"eventCompleted":[true,true,false,false,false],)"
            R"("taskCompleted":[true,false,false,true,false],)"
            R"("rewardCompleted":[false,false,false,true,false]})");
  // The first page grows from one entry to ten, the last set by AddAch; the second loses its
  // sixth.
  EXPECT_EQ(game.Saved("save_data_ach"),
            R"({"achCompletedPage_1":[true,false,false,false,false,false,false,false,false,true],)"
            R"("achCompletedPage_2":[false,true,false,false,false]})");
}

TEST(BadSavedData, WhatIsNotSurelySeenIsShownAgain) {
  // A 1, a "TRUE", an empty value and a "seen" all fall short of the exact text "True", so none
  // counts as a mark.
  GameDriver game({.stored = {{"game_intro", 1},
                              {"story_intro_0", "TRUE"},
                              {"dialog_begin_0", {}},
                              {"tutorial_1", "seen"}}});
  // The way to the first challenge with the closing button of each intro on it, so those screens
  // have to appear again for the taps to find them.
  for (const char* button :
       {"game intro/close", "main menu/story", "story parts/part 0", "story intro/skip",
        "story levels/level 0", "dialog/skip", "challenge map/slot 1", "tutorial panel/close"}) {
    game.Tap(button);
  }
  // Closing the tutorial replaces the bad mark with a proper one.
  EXPECT_EQ(game.Saved("tutorial_1"), "True");
}

}  // namespace
}  // namespace tilegrove
