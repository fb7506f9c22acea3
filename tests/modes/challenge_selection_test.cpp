/*
 * Checks which of a slot's three challenges is played when its button, the win panel's next or the
 * restart is pressed. HavingWon seeds the store with earlier wins, and the target on the counter's
 * label then tells which challenge was chosen: 75, 100 or 125 for the first, second and third.
 */
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

// The fifth slot of the first story level holds the tile counter, whose label tells its difficulty.
constexpr std::size_t kSlot = 4;

DriverOptions HavingWon(std::initializer_list<std::size_t> challenges) {
  DriverOptions options;
  for (const std::size_t i : challenges) options.stored[ChallengeKey(0, kSlot, i)] = "True";
  return options;
}

void PressTheButton(GameDriver& game) {
  game.OpenStoryLevel(0);
  game.Tap("challenge map/slot 4");
}

TEST(ChallengeSelection, NextAndRestartPlayTheFirstChallengeNotYetWon) {
  // Only the middle challenge is won, so play starts at 75. Winning that makes next skip 100 and
  // go on to 125.
  GameDriver game(HavingWon({1}));
  PressTheButton(game);
  EXPECT_TRUE(game.ShowsText("0/75"));

  WinChallenge(game);
  game.Tap("win panel/next");
  EXPECT_TRUE(game.ShowsText("0/125"));
  game.Tap("story bar/restart");
  EXPECT_TRUE(game.ShowsText("0/125"));
  EXPECT_EQ(game.Saved(ChallengeKey(0, kSlot, 2)), "");
}

TEST(ChallengeSelection, AFinishedSlotIsReplayedFromItsFirstDifficulty) {
  // The one challenge left is the second, at 100. Once it is won all three are, and the choice
  // goes back to 75.
  GameDriver game(HavingWon({0, 2}));
  PressTheButton(game);
  EXPECT_TRUE(game.ShowsText("0/100"));

  WinChallenge(game);
  EXPECT_EQ(game.Saved(ChallengeKey(0, kSlot, 1)), "True");
  game.Tap("win panel/next");
  EXPECT_TRUE(game.ShowsText("0/75"));
}

TEST(ChallengeSelection, ALaterButtonCountsOnFromItsOwnFirstDifficultyAndProgress) {
  GameDriver game({.stored = {{ChallengeKey(0, 6, 0), "True"},
                              {"story_unlock_p0_l1", "True"},
                              {ChallengeKey(1, 1, 0), "True"}}});
  game.OpenStoryLevel(1);
  game.Tap("challenge map/slot 1");  // Outline fill, from difficulty 4.
  game.Settle();
  // The button counts from difficulty 4 and its first challenge is won, so the deal has to be that
  // of difficulty 5.
  EXPECT_EQ(Dealt(game), Footprints({11, 2, 1, 2}));
}

}  // namespace
}  // namespace tilegrove
