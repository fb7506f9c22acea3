/*
 * Places known numbers of tiles and compares the progress label with the target. The count follows
 * tiles placed, not tiles cleared or points, and the label stops at the target.
 */
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

// Each drop completes a row, so the board stays empty.
void PlaceFives(GameDriver& game, int count) {
  for (int i = 0; i < count; ++i) {
    game.FillRow(0, /*except=*/{0, 1, 2, 3, 4});
    // The filled columns 5 to 8 and these five tiles make up the whole row, which clears before
    // the next round.
    ASSERT_TRUE(game.Drag(game.Deal(kFiveAcross), {0, 0}));
  }
}

TEST(TileCounterMode, EachDifficultyShowsItsTarget) {
  for (const auto& [difficulty, label] : {std::pair{1, "0/75"}, {2, "0/100"}, {3, "0/125"}}) {
    GameDriver game;
    game.Start(Mode::TileCounter, difficulty);
    EXPECT_TRUE(game.ShowsText(label)) << label;
  }
}

TEST(TileCounterMode, CountsTilesPlacedWhateverIsClearedAndARestartCountsAfresh) {
  GameDriver game;
  game.Start(Mode::TileCounter, 2);
  game.Drag(game.Deal(kSquare), {5, 5});
  EXPECT_TRUE(game.ShowsText("4/100"));

  PlaceFives(game, 1);
  EXPECT_TRUE(game.ShowsText("9/100"));
  // The nine tiles placed score one each and the cleared row nine more: 18 points, but only 9 on
  // the counter.
  EXPECT_EQ(game.hub().Score, 4 + 5 + 9);

  game.Tap("story bar/restart");
  EXPECT_TRUE(game.ShowsText("0/100"));
}

TEST(TileCounterMode, OneTileShortGoesOnAndADropPastTheTargetWinsAtTheTarget) {
  GameDriver game;
  game.Start(Mode::TileCounter, 1);
  // Fourteen fives and a square make 70 + 4 = 74. The next five would make 79, shown as 75.
  PlaceFives(game, 14);
  game.Drag(game.Deal(kSquare), {5, 5});
  EXPECT_TRUE(GoesOn(game));
  EXPECT_TRUE(game.ShowsText("74/75"));

  PlaceFives(game, 1);
  EXPECT_TRUE(game.ShowsText("75/75"));
  EXPECT_TRUE(OpensAfter(game, "win panel", kPanelDelay));
}

TEST(TileCounterMode, WithoutATargetTheFirstDropWins) {
  GameDriver game;
  game.Start(Mode::TileCounter, 4);
  // A target of zero is already met here, but the win is judged on a drop.
  EXPECT_TRUE(GoesOn(game));
  DropTile(game, {0, 0});
  EXPECT_TRUE(game.ShowsText("0/0"));
  EXPECT_TRUE(OpensAfter(game, "win panel", kPanelDelay));
}

}  // namespace
}  // namespace tilegrove
