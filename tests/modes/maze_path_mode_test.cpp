/*
 * Fills the maze up to a few chosen gaps, then drops the deciding tile and times the panel. The
 * gaps show which cells the win needs, and the shape left over shows when the game counts as lost.
 */
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

// Cells of level 3.
constexpr GridPosition kStart{8, 0};
constexpr GridPosition kFinish{4, 6};
constexpr GridPosition kBranch{1, 7};
constexpr GridPosition kSidePassage{2, 0};
constexpr GridPosition kOtherSidePassage{8, 8};
constexpr GridPosition kWall{0, 0};

TEST(MazePathMode, SidePassagesLookLikeThePathAndWallsTakeNoTile) {
  GameDriver game;
  game.Start(Mode::MazePath, 3);
  EXPECT_EQ(CellsShowing(game, "cell_start"), Cells{kStart});
  EXPECT_EQ(CellsShowing(game, "cell_finish"), Cells{kFinish});
  EXPECT_EQ(game.LookOf(kSidePassage), game.LookOf(kBranch));
  EXPECT_FALSE(DropTile(game, kWall));
  EXPECT_EQ(game.LookOf(kWall), "cell_danger");
}

TEST(MazePathMode, EveryCellOfThePathIsNeededAndNoOther) {
  // Each round leaves a different cell of the path for last. The other side passage stays open to
  // the end, so the win cannot depend on it.
  for (const GridPosition last : {kStart, kFinish, kBranch}) {
    GameDriver game;
    game.Start(Mode::MazePath, 3);
    FillAllBut(game, {last, kSidePassage, kOtherSidePassage});
    ASSERT_TRUE(DropTile(game, kSidePassage));
    EXPECT_TRUE(GoesOn(game));

    // The square left over fits nowhere, yet the covered path wins.
    DropTile(game, last, kSquare);
    EXPECT_TRUE(OpensAfter(game, "win panel", 250ms + kPanelDelay));
  }
}

TEST(MazePathMode, AShapeThatFitsOnlyASidePassageKeepsTheGameGoingUntilItIsPlayed) {
  GameDriver game;
  game.Start(Mode::MazePath, 3);
  // After the tile lands on the start, the domino fits only at (2, 0) and (2, 1). The finish stays
  // open, so playing it there loses.
  FillAllBut(game, {kStart, kFinish, {2, 0}, {2, 1}});
  DropTile(game, kStart, kDominoAcross);
  EXPECT_TRUE(GoesOn(game));

  ASSERT_TRUE(game.Drag(*game.Shapes().at(0), {2, 0}));
  EXPECT_TRUE(OpensAfter(game, "lose panel", 500ms + kPanelDelay));
}

}  // namespace
}  // namespace tilegrove
