/*
 * Checks rules of the shipped game data that tie separate entries together: the challenge map
 * against itself, the tasks and dialogs of one language against the other's, and the rewards
 * against the prices. It works on the loaded content alone and starts no game.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::HasSubstr;
using testing::SizeIs;

TEST(GameData, TheMapHoldsEveryStoryModeAndNoChallengeTwice) {
  std::set<Mode> modes;
  std::set<std::pair<Mode, int>> challenges;
  // Levels count from 1 here. The comparison at the end of the loop body also moves the count on.
  for (int level = 1; const std::vector<ModeSlot>& slots : ShippedContent().challenge_map) {
    for (const ModeSlot& slot : slots) {
      modes.insert(slot.mode);
      // A slot that begins at 4 with 3 challenges adds 4, 5 and 6. The set swallows repeats, so a
      // challenge listed twice leaves fewer than the 170 expected below.
      for (int i = 0; i < slot.challenges; ++i)
        challenges.emplace(slot.mode, slot.indexDifficultyBegin + i);
    }
    EXPECT_EQ(slots.back().indexDifficultyBegin, level++)
        << "medals and tasks count mosaics by level";
  }
  EXPECT_THAT(modes, SizeIs(12));
  EXPECT_THAT(challenges, SizeIs(170));
}

TEST(GameData, TheTasksAskTheSameInBothLanguagesAndSayWhatTheyAsk) {
  int last_score = 0;
  for (int e = 0; e < static_cast<int>(kEvents); ++e) {
    const auto& english = English().events[static_cast<std::size_t>(e)].tasks;
    // exchange hands back the previous event's target and stores this one's, so the targets must
    // rise from event to event, the first from above 0. The next line relies on the stored value.
    EXPECT_GT(english[0].taskTarget, std::exchange(last_score, english[0].taskTarget));
    // For the third event, where e is 2, the last four are 25, 6, 1 and 30.
    const std::array targets = {last_score, 5 + 10 * e, 2 + 2 * e, 1, 10 + 10 * e};
    for (const Translation* language : {&English(), &Russian()}) {
      for (std::size_t slot = 0;
           const Task& task : language->events[static_cast<std::size_t>(e)].tasks) {
        EXPECT_EQ(task.taskTarget, targets[slot]) << task.taskDescription;
        // The slot moves on here, after its last use and before the `continue` below, which would
        // otherwise leave it behind.
        EXPECT_EQ(task.taskReward, english[slot++].taskReward) << task.taskDescription;
        // A target of 1 need not appear as a figure in the description.
        if (task.taskTarget == 1) continue;
        EXPECT_THAT(task.taskDescription, HasSubstr(std::to_string(task.taskTarget)));
      }
    }
  }
}

// Two story levels go by in each event.
TEST(GameData, AnEventsRewardsAndAFewClassicGamesPayForItsStoryLevels) {
  constexpr int kClassicGames = 3;
  const auto& prices = ShippedContent().prices.story_levels;
  for (std::size_t event = 0; event < kEvents; ++event) {
    const auto& tasks = English().events[event].tasks;
    // Ten points make a coin: a score target of 200 reached in three games gives 60.
    int earned = kClassicGames * tasks[0].taskTarget / 10;
    for (const Task& task : tasks) earned += task.taskReward;
    // Event 1, counted from 0, has to cover the prices at 2 and 3.
    EXPECT_GE(earned, prices[2 * event] + prices[2 * event + 1]) << "event " << event;
  }
}

TEST(GameData, BothLanguagesTellTheStoryWithTheSameSpeakers) {
  const auto speakers = [](const std::vector<Phrases>& dialogs) {
    // A phrase without a hero stays in the list as an empty optional, so narration has to fall in
    // the same places too.
    std::vector<std::optional<std::size_t>> all;
    for (const Phrases& phrases : dialogs) {
      for (const Phrase& phrase : phrases) all.push_back(phrase.hero_num);
    }
    return all;
  };
  EXPECT_EQ(speakers(Russian().DialogsBegin), speakers(English().DialogsBegin));
  EXPECT_EQ(speakers(Russian().DialogsEnd), speakers(English().DialogsEnd));
}

}  // namespace
}  // namespace tilegrove
