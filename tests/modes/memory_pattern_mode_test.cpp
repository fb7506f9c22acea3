/*
 * Follows the memory level from its blank first second, through the shown pattern and its
 * countdown, to the deal and the judgement of the drops. One shared walk through those four
 * seconds serves both the restart test and the tutorial test, so both must show the same timing
 * from their own starting point. The remaining tests cover tiles off the pattern and leaving
 * halfway.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::IsEmpty;

Cells SecondPattern() {
  return {{2, 6}, {3, 5}, {4, 2}, {4, 4}, {5, 2}, {5, 3}, {6, 2}, {6, 3}, {6, 4}};
}

Cells Pattern(const GameDriver& game) { return CellsShowing(game, "cell_pattern"); }

std::string Countdown(const GameDriver& game) {
  return game.Find("countdown")->Child(0).Get<Label>()->text;
}

// From the start of difficulty 2, or the closing of its tutorial page, to its deal.
void ExpectTheSecondPatternAndThenTheDeal(GameDriver& game) {
  // What the board and the countdown label show during one whole second.
  struct Second {
    Cells pattern;
    std::string countdown;
  };
  const Cells shown = SecondPattern();
  for (const Second& second : {Second{{}, ""}, {shown, ""}, {shown, "2"}, {shown, "1"}}) {
    // Looks at the start of each second and again 1 ms before its end, so a change that comes
    // early or late is caught. The checks fall at 0, 999, 1000, 1999 ms and so on, and the deal is
    // due at 4000 ms.
    for (const Duration step : {999ms, 1ms}) {
      EXPECT_EQ(Pattern(game), second.pattern);
      EXPECT_EQ(Countdown(game), second.countdown);
      EXPECT_THAT(game.Shapes(), IsEmpty());
      game.Advance(step);
    }
  }
  EXPECT_EQ(CellsShowing(game, "cell_light").size(), 25);
  EXPECT_EQ(Countdown(game), "");
  EXPECT_EQ(Dealt(game), Footprints({1, 92, 92, 4}));
}

void CoverTheSecondPatternBut(GameDriver& game, GridPosition gap) {
  const Cells pattern = SecondPattern();
  game.Fill(
      [&](GridPosition cell) { return cell != gap && std::ranges::count(pattern, cell) > 0; });
}

TEST(MemoryPatternMode, ARestartDuringTheCountdownShowsThePatternForItsFullTime) {
  GameDriver game;
  game.Begin(Mode::MemoryPattern, 2);
  // Stops halfway through a second, so a timer that outlived the restart would be out of step with
  // the checks.
  game.Advance(2500ms);
  game.Tap("story bar/restart");
  ExpectTheSecondPatternAndThenTheDeal(game);
}

TEST(MemoryPatternMode, ThePatternWaitsForTheTutorialAndIsThatOfTheChallengeBeingPlayed) {
  // The first challenge of slot 3 is stored as done, so the slot opens its second one. The
  // tutorial is stored as not yet seen.
  GameDriver game({.stored = {{"tutorial_3", "False"}, {ChallengeKey(0, 3, 0), "True"}}});
  game.OpenStoryLevel(0);
  game.Tap("challenge map/slot 3");
  game.Advance(2s);
  EXPECT_THAT(Pattern(game), IsEmpty());

  game.Tap("tutorial panel/close");
  ExpectTheSecondPatternAndThenTheDeal(game);
  CoverTheSecondPatternBut(game, {2, 6});
  DropLastTile(game, {2, 6});
  EXPECT_TRUE(OpensAfter(game, "win panel", 50ms + kPanelDelay));
}

TEST(MemoryPatternMode, TilesOffThePatternCountForNothingAndThereIsNoSecondDeal) {
  GameDriver game;
  game.Start(Mode::MemoryPattern, 2);
  CoverTheSecondPatternBut(game, {2, 6});
  ASSERT_TRUE(DropTile(game, {2, 2}));
  EXPECT_TRUE(GoesOn(game));

  // Uses up the last shape on another cell off the pattern, with (2, 6) still uncovered.
  game.Drag(*game.Shapes().front(), {2, 3});
  EXPECT_TRUE(OpensAfter(game, "lose panel", 50ms + kPanelDelay));
  EXPECT_THAT(game.Shapes(), IsEmpty());
}

TEST(MemoryPatternMode, LeavingDuringTheCountdownLeavesNothingToTheNextMode) {
  GameDriver game;
  game.Begin(Mode::MemoryPattern, 1);
  game.Advance(2500ms);
  game.Tap("story bar/close");
  game.Tap("challenge map/slot 2");  // The mirror, which shows the same panel.
  for (int second = 0; second < 3; ++second) {
    EXPECT_EQ(Countdown(game), "");
    game.Advance(1s);
  }
  EXPECT_EQ(Dealt(game), Footprints({19, 1, 20}));
}

}  // namespace
}  // namespace tilegrove
