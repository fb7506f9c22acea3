/*
 * Checks the tasks of an event from the play that completes them to the reward, the medal and the
 * next event. The tests play or collect through the panel and read the result with Marks, a string
 * with one sign for each task. Marks, Collect and ClimbOneFloor end in the main menu, so that the
 * next step can start from there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "driver/stored_progress.h"
#include "meta/achievements_manager.h"
#include "meta/task_manager.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Key;
using testing::StartsWith;
using testing::UnorderedElementsAre;

std::string RewardButton(std::size_t slot) { return "tasks panel/reward " + std::to_string(slot); }

// From the main menu. For each task: `.` open, `!` done with its reward waiting, `#` collected.
std::string Marks(GameDriver& game) {
  // Read before the panel opens, while the main menu is in view. The badge has to be lit exactly
  // when a reward is waiting, and each call checks this along the way.
  const bool badge = game.Shows("main menu/tasks/badge");
  game.Tap("main menu/tasks");
  std::string marks;
  for (std::size_t slot = 0; slot < kTasksPerEvent; ++slot) {
    // A button that is shown but takes no tap belongs to an open task; one that is gone means the
    // reward was collected.
    const char shown = game.CanTap(RewardButton(slot)) ? '!' : '.';
    marks += game.Shows(RewardButton(slot)) ? shown : '#';
    const Label& description = *game.hub().TM->txtTaskDescription[slot];
    EXPECT_EQ(description.style.struck_through, marks.back() != '.');
    EXPECT_EQ(description.color.a, marks.back() != '.' ? 0.5F : 1);
  }
  game.Tap("tasks panel/close");
  EXPECT_EQ(badge, marks.find('!') != std::string::npos) << marks;
  return marks;
}

void Collect(GameDriver& game, std::initializer_list<std::size_t> slots) {
  game.Tap("main menu/tasks");
  for (const std::size_t slot : slots) game.Tap(RewardButton(slot));
  game.Tap("tasks panel/close");
}

void ClimbOneFloor(GameDriver& game) {
  game.Begin(Mode::Tower);
  WinFloor(game);
  game.Tap("tower win panel/close");
  game.Tap("tower parts/back");
}

TEST(Tasks, OneGameMustReachTheScoreSinceScoresDoNotAddUp) {
  const int target = English().events[0].tasks[0].taskTarget;
  GameDriver game;
  // Two games of target - 1 points would pass the target if added up, yet the task has to stay
  // open.
  PlayClassic(game, target - 1);
  EXPECT_THAT(game.Saved(), Contains(Key("save_data_task")));
  PlayClassic(game, target - 1);
  EXPECT_EQ(Marks(game), ".....");
  PlayClassic(game, target);
  // Reaching the target again must bring no second hint.
  PlayClassic(game, target);
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::TaskDone)));
  EXPECT_EQ(Marks(game), "!....");
}

TEST(Tasks, AFloorAMosaicAndABoosterEachCompleteTheirOwn) {
  StoredProgress store{StoreBeforeMosaic(1)};
  // With four floors cleared, the first climb makes the fifth and completes task 1, counting from
  // 0; the loop goes on to the tenth, which completes task 4.
  store.ClearFloors(4);
  GameDriver game({.stored = store.values});
  ClimbOneFloor(game);
  EXPECT_EQ(Marks(game), ".!...");
  for (int floor = 6; floor <= 10; ++floor) ClimbOneFloor(game);
  EXPECT_EQ(Marks(game), ".!..!");
  game.Start(Mode::Classic);
  game.Tap("booster 1");
  game.Tap("classic bar/close");
  EXPECT_EQ(Marks(game), ".!.!!");
  PlayMosaic(game, 1);
  for (const char* button :
       {"win panel/close", "map bar/back", "story levels/back", "story parts/back"})
    game.Tap(button);
  EXPECT_EQ(Marks(game), ".!!!!");
}

TEST(Tasks, ARewardIsPaidOnceAndTheMarksOutlastASwitchOfLanguageAndARestart) {
  StoredProgress store{{{"coins", 0}}};
  store.ReachEvent(1, {true, false, false, true, false});
  GameDriver game({.stored = store.values});
  game.Tap("main menu/tasks");
  const std::string reward = std::to_string(English().events[1].tasks[3].taskReward);
  EXPECT_THAT(TextsIn(game, RewardButton(3)), ElementsAre("x " + reward));
  // Kept before the first tap, because the button goes once the reward is taken; the second tap
  // lands on the same spot and must not pay again.
  const Vec2 button = Shown(game, RewardButton(3)).Get<Button>()->Bounds().Centre();
  game.TapAt(button);
  game.TapAt(button);
  EXPECT_EQ(game.Saved("coins"), reward);
  for (const char* step : {"tasks panel/close", "main menu/settings", "settings panel/language",
                           "settings panel/close"})
    game.Tap(step);
  EXPECT_EQ(Marks(game), "!..#.");
  game.Relaunch();
  EXPECT_EQ(Marks(game), "!..#.");
}

TEST(Tasks, EachEventCatchesUpWithExactlyTheProgressThatMeetsIt) {
  for (std::size_t event = 0; event < kEvents; ++event) {
    // For event 1 the numbers are floor 20 and mosaic 3: 14 floors with level 2 meet nothing, 19
    // with level 3 meet tasks 1 and 2, and 20 with level 2 meet tasks 1 and 4.
    const int upper_floor = 10 * static_cast<int>(event + 1);
    const std::size_t mosaic = 2 * event + 1;
    for (const auto& [floors, level, marks] : {std::tuple{upper_floor - 6, mosaic - 1, "....."},
                                               {upper_floor - 1, mosaic, ".!!.."},
                                               {upper_floor, mosaic - 1, ".!..!"}}) {
      StoredProgress store;
      store.ReachEvent(event, Flags(kTasksPerEvent));
      store.ClearFloors(floors);
      store.WinStoryLevel(level);
      GameDriver game({.stored = store.values});
      EXPECT_EQ(Marks(game), marks) << "event " << event;
    }
  }
}

TEST(Tasks, TheFifthRewardEarnsTheEventsMedalAndOpensTheNextEvent) {
  StoredProgress store;
  store.ReachEvent(1, Flags(kTasksPerEvent, true));
  // Twenty-nine floors already meet the lower floor task of event 2 but not the one at 30, so that
  // event opens with one task done.
  store.ClearFloors(29);
  GameDriver game({.stored = store.values});
  Collect(game, {4, 0, 3, 1});
  EXPECT_EQ(Marks(game), "##!##");
  Collect(game, {2});
  // The TaskDone hint belongs to the next event, whose floor task is met as soon as it opens.
  EXPECT_THAT(Hints(game),
              ElementsAre(TextOf(HintId::AchievementGained), TextOf(HintId::TaskDone)));
  EXPECT_THAT(game.hub().AM->achievementInfo.achCompletedPage_2,
              ElementsAre(false, true, false, false, false));
  EXPECT_EQ(game.Saved("save_data_task"),
            R"({"currentEventIndex":2,"eventCompleted":[true,true,false,false,false],)"
            R"("taskCompleted":[false,true,false,false,false],)"
            R"("rewardCompleted":[false,false,false,false,false]})");
  EXPECT_EQ(Marks(game), ".!...");
  game.Tap("main menu/tasks");
  const GameEvent& next = English().events[2];
  EXPECT_THAT(TextsIn(game, "tasks panel"),
              IsSupersetOf({next.eventName, next.tasks[4].taskDescription}));
  // The picture names count from 1, the events from 0.
  EXPECT_EQ(game.hub().TM->imgAchReward->image->name, "event_3");
}

TEST(Tasks, AfterTheLastEventOnlyTheClosingMessageIsLeftAndNothingCompletesATask) {
  StoredProgress store;
  store.ReachEvent(kEvents - 1, Flags(kTasksPerEvent, true));
  GameDriver game({.stored = store.values});
  Collect(game, {0, 1, 2, 3, 4});
  const std::string record = game.Saved("save_data_task");
  // The index is one past the last event, 4, so no event is current.
  EXPECT_THAT(record,
              StartsWith(R"({"currentEventIndex":5,"eventCompleted":[true,true,true,true,true],)"));
  game.Advance(3s);
  for (const char* when : {"at once", "after a restart"}) {
    SCOPED_TRACE(when);
    PlayClassic(game, 5000);
    ClimbOneFloor(game);
    EXPECT_THAT(Hints(game), IsEmpty());
    EXPECT_FALSE(game.Shows("main menu/tasks/badge"));
    EXPECT_EQ(game.Saved("save_data_task"), record);
    game.Tap("main menu/tasks");
    // The match is exact: the descriptions and rewards of the last event must be gone, leaving its
    // name, the coins and one message.
    EXPECT_THAT(TextsIn(game, "tasks panel"),
                UnorderedElementsAre(English().Text({"other", 0}), game.Saved("coins"),
                                     English().events.back().eventName));
    // The second pass has only the stored record to start from.
    game.Relaunch();
  }
}

}  // namespace
}  // namespace tilegrove
