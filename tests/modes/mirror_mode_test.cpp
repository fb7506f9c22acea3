/*
 * Checks the block that appears on the opposite side 50 ms after a drop, and what happens when
 * something gets in its way during that time. On these levels a row or a column n faces 7 - n, so
 * the axis lies between 3 and 4.
 */
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

TEST(MirrorMode, OddLevelsMirrorTopToBottomAndEvenOnesLeftToRight) {
  struct Case {
    int difficulty;
    Cells mirrored;
    Cells halves;  // A light cell and a dark one.
  };
  // The tile at (2, 5) gains a block at (5, 5) on level 3, since 7 - 2 = 5, and at (2, 2) on level
  // 2, since 7 - 5 = 2.
  for (const auto& [difficulty, mirrored, halves] :
       {Case{3, {{2, 5}, {5, 5}}, {{3, 3}, {4, 3}}}, Case{2, {{2, 2}, {2, 5}}, {{3, 3}, {3, 4}}}}) {
    GameDriver game;
    game.Start(Mode::Mirror, difficulty);
    EXPECT_EQ(game.LookOf(halves[0]), "cell_light");
    EXPECT_EQ(game.LookOf(halves[1]), "cell_dark");

    DropTile(game, {2, 5});
    game.Advance(49ms);
    EXPECT_EQ(Occupied(game), (Cells{{2, 5}}));
    game.Advance(1ms);
    EXPECT_EQ(Occupied(game), mirrored);
    // The dropped tile scores; the mirrored block does not.
    EXPECT_EQ(game.hub().Score, 1);
  }
}

TEST(MirrorMode, AMirrorCellThatIsTakenInTimeGetsNoBlock) {
  GameDriver game;
  game.Start(Mode::Mirror, 1);
  DropTile(game, {1, 1});
  DropTile(game, {6, 1});
  // The domino covers (3, 3) and (4, 3), which mirror each other, so neither needs a block.
  game.Drag(*game.Deal({kDominoUpright, kSingleTile}).front(), {3, 3});
  EXPECT_TRUE(GoesOn(game));
  EXPECT_EQ(Occupied(game), (Cells{{1, 1}, {3, 3}, {4, 3}, {6, 1}}));
  for (const GridPosition cell : Occupied(game)) {
    // Two blocks on one cell would still be listed once as occupied, so the children are counted
    // too.
    EXPECT_EQ(game.CellAt(cell).object().children().size(), 1);
  }
}

TEST(MirrorMode, ABlockAppearingUnderAHeldShapeRefusesItsDrop) {
  GameDriver game;
  game.Start(Mode::Mirror, 1);
  DropTile(game, {1, 1}, kDominoAcross);
  game.Hold(*game.Shapes().front(), {6, 1});
  ASSERT_EQ(CellsShowing(game, "cell_selected").size(), 2);

  game.Advance(50ms);
  EXPECT_TRUE(CellsShowing(game, "cell_selected").empty());
  game.LetGo();
  EXPECT_EQ(Occupied(game), (Cells{{1, 1}, {6, 1}}));
  // The refused domino is back among the shapes and can be played beside the new block.
  EXPECT_TRUE(game.Drag(*game.Shapes().at(0), {6, 2}));
}

TEST(MirrorMode, RunningOutOfShapesLosesWithoutASecondDeal) {
  GameDriver game;
  game.Start(Mode::Mirror, 1);
  DropLastTile(game, {1, 1});
  EXPECT_TRUE(OpensAfter(game, "lose panel", 550ms + kPanelDelay));
  EXPECT_TRUE(game.Shapes().empty());
}

}  // namespace
}  // namespace tilegrove
