// The whole game from an empty store, by touches alone: nothing here writes progress or coins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "driver/shell_steps.h"
#include "players/line_player.h"
#include "players/puzzle_solver.h"

namespace tilegrove {
namespace {

using Style = LinePlayer::Style;

// Plays the game from first launch to last dialog through the screen, then compares what was saved
// and shown with fixed totals. The test goes event by event: two story levels, ten tower floors,
// one classic score, then the rewards, with relaunches in between. The steps share one game, one
// line player and running counts, and later steps build on the progress of earlier ones, so their
// order matters. A step that cannot go on throws and ends the run.
constexpr int kMostTries = 20;
constexpr int kBoosterPurse = 800;
constexpr std::size_t kFloorsAnEvent = 10;
constexpr std::size_t kLevelsAnEvent = 2;

// Throws because an ASSERT macro would return only from the helper it stands in and let the caller
// carry on. The exception unwinds through nested helpers to GoogleTest, which reports a failure.
void Require(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("expected " + what);
}

// Each protected step starts and ends on the main menu.
class Playthrough : public testing::Test {
 protected:
  void ReadGameIntro() {
    Require(game.ShowsText(English().GameIntro), "the game intro");
    game.TapAt(kScreen.Centre());
    game.Advance(2s);
    game.Tap("game intro/close");
  }

  void PlayStoryLevel(std::size_t level) {
    const std::string button = "story levels/level " + std::to_string(level);
    // Coins come first, since the shop is opened from the main menu and the next tap leaves it.
    EarnCoins(ShippedContent().prices.story_levels[level]);
    game.Tap("main menu/story");
    game.Tap("story parts/part 0");
    // Level 0 starts with the story intro and needs no unlocking. For a later level the first tap
    // on its button brings up the unlock panel, and the tap after this branch enters the level.
    if (level == 0) {
      for (const std::string& page : English().StoryIntro.front()) Read(page);
    } else {
      game.Tap(button);
      game.Tap("unlock panel/unlock");
    }
    game.Tap(button);
    for (const Phrase& phrase : English().DialogsBegin[level]) Read(phrase.text);
    for (std::size_t slot = 0; slot < kSlotsPerLevel; ++slot) PlaySlot(level, slot);
    for (const Phrase& phrase : English().DialogsEnd[level]) Read(phrase.text);
    // Innermost screen first, so that the step ends on the main menu, where the next one begins.
    for (const char* back : {"map bar/back", "story levels/back", "story parts/back"}) {
      game.Tap(back);
    }
  }

  // Without boosters at first.
  void ClimbFloor(std::size_t floor) {
    for (int tries = 0; tries < kMostTries; ++tries) {
      if (tries > 0) EarnCoins(kBoosterPurse);
      game.Tap("main menu/tower");
      game.Tap("tower parts/part 0");
      CloseTutorial();
      // The tutorial must be closed before this. The second text of the bar has to match the floor
      // asked for, so a win that did not move the tower on, or a loss that did, is caught at the
      // next try.
      Require(TextsIn(game, "tower bar")[1] == std::to_string(floor), "the next floor");
      player.PlayOut(tries == 0 ? Style::Careful : Style::CarefulWithBoosters);
      const bool won = game.Shows("tower win panel");
      // Both operands are int members, so the conditional is an lvalue and the increment lands on
      // the chosen counter.
      ++(won ? floors : losses);
      game.Tap(won ? "tower win panel/close" : "tower lose panel/close");
      game.Tap("tower parts/back");
      if (won) return;
    }
    Require(false, "to clear floor " + std::to_string(floor));
  }

  // Also uses a booster, which every event asks for.
  void ScoreInClassic(int target) {
    for (int tries = 0; tries < kMostTries; ++tries) {
      EarnCoins(kBoosterPurse);
      game.Tap("main menu/classic");
      CloseTutorial();
      game.Settle();
      player.Move(Style::Careful);
      player.UseBooster();
      while (game.board().IsGameOpen() && game.hub().Score < target) {
        player.Move(Style::CarefulWithBoosters);
      }
      // Plays the game to its end even when the target is already met, because the finish panel
      // has to be closed to get back. The score is read after this, so drops made here count too.
      player.PlayOut(Style::Careless);
      const int score = game.hub().Score;
      game.Tap("finish panel/close");
      if (score >= target) return;
      ++losses;
    }
    Require(false, "to score " + std::to_string(target));
  }

  // Called after the levels, floors and classic score of the same event. The event's name is
  // checked first, so that rewards are not tapped under a different event.
  void CollectRewards(const GameEvent& event) {
    game.Tap("main menu/tasks");
    game.Advance(1s);
    Require(game.ShowsText(event.eventName), "the event " + event.eventName);
    for (std::size_t task = 0; task < kTasksPerEvent; ++task) {
      game.Tap("tasks panel/reward " + std::to_string(task));
    }
    game.Tap("tasks panel/close");
  }

  int CountColouredMedals() {
    int coloured = 0;
    game.Tap("main menu/achievements");
    for (std::size_t page = 0; page < kAchievementPages; ++page) {
      game.Advance(1s);
      for (const DisplayItem& item : game.runtime().Display()) {
        const auto* sprite = std::get_if<DrawnSprite>(&item.content);
        const bool medal = sprite != nullptr && (sprite->image->name.starts_with("achievement_") ||
                                                 sprite->image->name.starts_with("event_"));
        // A medal counts as coloured when it is drawn with the default colour; one with another
        // tint is passed over.
        if (medal && item.color == Color{}) ++coloured;
      }
      // Tapped after the last page as well, so the button must still be there on that page.
      game.Tap("achievements panel/next");
    }
    game.Tap("achievements panel/close");
    return coloured;
  }

  // Counts keys, not amounts: an entry matters only if its key starts with the prefix and its
  // value is the text True.
  std::ptrdiff_t CountSaved(std::string_view prefix) const {
    return std::ranges::count_if(game.Saved(), [&](const auto& entry) {
      return entry.first.starts_with(prefix) && entry.second == PreferenceValue("True");
    });
  }

  // Must stay above the player, which is built from it; members are initialised in the order they
  // are declared.
  GameDriver game{{.seed = 2026, .first_launch = true}};
  LinePlayer player{game};
  int challenges = 0;
  int floors = 0;
  int losses = 0;
  int tutorials = 0;
  int interstitials = 0;

 private:
  void Read(const std::string& text) {
    game.Advance(1s);
    Require(game.ShowsText(text), "to read: " + text);
    game.TapAt(kScreen.Centre());
  }

  // Does nothing when no tutorial is up, so callers can use it on every entry. The final total
  // shows how many really appeared.
  void CloseTutorial() {
    if (!game.Shows("tutorial panel")) return;
    game.Tap("tutorial panel/close");
    ++tutorials;
  }

  // Tops up to the wanted amount instead of adding it: with 800 coins in hand and 800 wanted,
  // nothing is tapped but the shop's open and close.
  void EarnCoins(int wanted) {
    game.Tap("main menu/shop");
    while (game.hub().coins < wanted) game.Tap("shop panel/free coins");
    game.Tap("shop panel/close");
  }

  void PlaySlot(std::size_t level, std::size_t index) {
    const ModeSlot& slot = ShippedContent().challenge_map[level][index];
    game.Tap("challenge map/slot " + std::to_string(index));
    CloseTutorial();
    for (int challenge = 0; challenge < slot.challenges; ++challenge) {
      if (challenge > 0) game.Tap("win panel/next");
      // Difficulties run upwards from the slot's first one: a slot of 3 challenges beginning at 5
      // plays 5, 6 and 7.
      WinByPlay(slot.mode, slot.indexDifficultyBegin + challenge);
    }
    // The interstitial is optional here, but when shown it is closed before the win panel.
    if (game.Shows("interstitial")) {
      game.Tap("interstitial/close");
      ++interstitials;
    }
    game.Tap("win panel/close");
  }

  void WinByPlay(Mode mode, int difficulty) {
    // Solved once and replayed on each retry. An empty optional means there is no ready list of
    // drops, and the line player takes over.
    const std::optional<std::vector<Drop>> solution = SolvePuzzle(mode, difficulty);
    for (int tries = 0; tries < kMostTries; ++tries) {
      game.Settle();
      solution ? PlayDrops(game, *solution) : player.PlayOut(Style::Careful);
      if (game.Shows("win panel")) {
        ++challenges;
        return;
      }
      ++losses;
      game.Tap("lose panel/restart");
    }
    Require(false, "to win mode " + std::to_string(Number(mode)));
  }
};

TEST_F(Playthrough, FromTheFirstLaunchToTheLastDialog) {
  ReadGameIntro();
  for (std::size_t number = 0; number < kEvents; ++number) {
    const GameEvent& event = English().events[number];
    // Levels count from 0 and floors from 1: event 1 plays levels 2 and 3, then floors 11 to 20.
    for (std::size_t i = 0; i < kLevelsAnEvent; ++i) PlayStoryLevel(number * kLevelsAnEvent + i);
    game.Relaunch();
    for (std::size_t i = 1; i <= kFloorsAnEvent; ++i) ClimbFloor(number * kFloorsAnEvent + i);
    ScoreInClassic(event.tasks.front().taskTarget);
    game.Relaunch();
    CollectRewards(event);
  }
  game.Relaunch();

  EXPECT_EQ(challenges, 170);
  EXPECT_EQ(floors, 50);
  EXPECT_EQ(tutorials, 14);
  EXPECT_GT(interstitials, 0);
  // Unlocks are one fewer than the ten levels because level 0 is entered without one.
  for (const auto& [prefix, count] :
       {std::pair{"story_progress_", 170}, std::pair{"story_unlock_", 9},
        std::pair{"tower_progress_", 50}, std::pair{"dialog_begin_", 10},
        std::pair{"dialog_end_", 10}}) {
    EXPECT_EQ(CountSaved(prefix), count) << prefix;
  }
  EXPECT_EQ(CountColouredMedals(), 15);

  game.Tap("main menu/tasks");
  game.Advance(1s);
  EXPECT_TRUE(game.ShowsText(English().events.back().eventName));
  game.Tap("tasks panel/close");
  game.Tap("main menu/tower");
  EXPECT_TRUE(game.ShowsText("50/50"));
  game.Tap("tower parts/back");
  game.Tap("main menu/story");
  game.Tap("story parts/part 0");
  // One full counter for each of the ten levels; 10 times 17 gives the 170 challenges expected
  // above.
  EXPECT_THAT(game.Texts(), testing::Contains("17/17").Times(10));

  std::cout << player.drops << " drops in line-clearing games, " << player.boosters << " boosters, "
            << losses << " games lost\n";
}

}  // namespace
}  // namespace tilegrove
