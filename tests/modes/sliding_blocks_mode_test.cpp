/*
 * Drops tiles on levels where each drop spends the next arrow of a queue and slides the pieces its
 * way. A slide starts a fixed delay after the drop and moves the pieces one after another, so the
 * tests either stop the clock inside it or wait until the board is at rest. Once the queue is
 * empty, the next drop decides the game.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kThreeUpright = 4;
constexpr Duration kSlideDelay = 250ms;

Strings Queue(const GameDriver& game) { return Icons(game, "arrow queue"); }

// A spare single tile stays in the deal, so a drop that slides does not also run out of shapes.
void DropAndWait(GameDriver& game, GridPosition cell) {
  ASSERT_TRUE(DropTile(game, cell));
  ASSERT_TRUE(GoesOn(game));
}

TEST(SlidingBlocksMode, ALineSlidesFrontFirstAndTakesNoDropUntilItsArrowIsSpent) {
  GameDriver game;
  game.Start(Mode::SlidingBlocks, 1);
  game.Drag(*game.Deal({kThreeUpright, kSingleTile}).front(), {3, 4});
  game.Advance(kSlideDelay - 50ms);
  // The front piece leads, because each piece needs the cell ahead to be free. The steps are seen
  // at 200, 250, 300 and 350 ms after the drop, and the arrow is spent at 400 ms.
  for (const Cells& line : {Cells{{3, 4}, {4, 4}, {5, 4}}, Cells{{3, 4}, {4, 4}, {6, 4}},
                            Cells{{3, 4}, {5, 4}, {6, 4}}, Cells{{4, 4}, {5, 4}, {6, 4}}}) {
    // An assertion, since an accepted drop would use up the tile that the last line of the test
    // still needs.
    ASSERT_FALSE(game.Drag(*game.Shapes().front(), {2, 2}));
    EXPECT_EQ(Occupied(game), line);
    EXPECT_THAT(Queue(game), ElementsAre("arrow_up", "arrow_up", "arrow_left"));
    game.Advance(50ms);
  }
  EXPECT_THAT(Queue(game), ElementsAre("arrow_up", "arrow_left"));
  EXPECT_EQ(PieceOn(game, {6, 4}), "block");
  EXPECT_TRUE(game.Drag(*game.Shapes().front(), {3, 4}));
}

TEST(SlidingBlocksMode, EachArrowMovesEveryPieceOneCellItsOwnWay) {
  GameDriver game;
  game.Start(Mode::SlidingBlocks, 2);
  EXPECT_THAT(Queue(game), ElementsAre("arrow_down", "arrow_right", "arrow_up", "arrow_left"));
  DropAndWait(game, {4, 4});
  EXPECT_EQ(Occupied(game), (Cells{{3, 4}}));
  DropAndWait(game, {3, 3});
  EXPECT_EQ(Occupied(game), (Cells{{3, 4}, {3, 5}}));
  // Up takes (3, 4), (3, 5) and the new (2, 4) to (4, 4), (4, 5) and (3, 4). Rows count upwards.
  DropAndWait(game, {2, 4});
  EXPECT_EQ(Occupied(game), (Cells{{3, 4}, {4, 4}, {4, 5}}));
  DropAndWait(game, {4, 6});
  EXPECT_EQ(Occupied(game), (Cells{{3, 3}, {4, 3}, {4, 4}, {4, 5}}));
  EXPECT_THAT(Queue(game), IsEmpty());
}

TEST(SlidingBlocksMode, PiecesStopAtTheRingsRimAndAtTheBoardsEdgeAndHoldBackThoseBehind) {
  GameDriver game;
  game.Start(Mode::SlidingBlocks, 3);  // Left comes first.
  game.Fill([](GridPosition cell) { return cell == GridPosition{4, 0} || cell.row == 0; });
  DropAndWait(game, {4, 1});
  // The piece on (4, 0) is at the edge and holds back (4, 1); in row 0 the pieces stay at columns
  // 3 to 5.
  EXPECT_EQ(Occupied(game), (Cells{{0, 3}, {0, 4}, {0, 5}, {4, 0}, {4, 1}}));
}

TEST(SlidingBlocksMode, TheDropAfterTheLastArrowIsJudgedAsItLies) {
  struct Case {
    GridPosition cell;
    bool shape_left;
    const char* panel;
  };
  // The win needs (4, 4) covered and no shape left over. The open cell (2, 6) does not prevent it.
  for (const auto& [cell, shape_left, panel] :
       {Case{{4, 4}, false, "win panel"}, Case{{2, 6}, false, "lose panel"},
        Case{{4, 4}, true, "lose panel"}}) {
    GameDriver game;
    game.Start(Mode::SlidingBlocks, 1);
    // These three drops spend the level's three arrows, so the next one causes no slide.
    for (const int column : {2, 3, 4}) DropAndWait(game, {6, column});
    FillAllBut(game, {{4, 4}, {2, 6}});
    ASSERT_TRUE(shape_left ? DropTile(game, cell) : DropLastTile(game, cell));
    EXPECT_TRUE(OpensAfter(game, panel, kSlideDelay + kPanelDelay));
  }
}

TEST(SlidingBlocksMode, ARestartInTheMiddleOfASlideGivesAWholeQueueAndTakesDrops) {
  GameDriver game;
  game.Start(Mode::SlidingBlocks, 1);
  game.Drag(game.Deal(kThreeUpright), {3, 4});
  // Stops 310 ms after the drop, when two of the three pieces have moved and the last is still
  // due.
  game.Advance(kSlideDelay + 60ms);
  game.Tap("story bar/restart");
  EXPECT_TRUE(GoesOn(game));
  EXPECT_THAT(Occupied(game), IsEmpty());
  EXPECT_THAT(Queue(game), ElementsAre("arrow_up", "arrow_up", "arrow_left"));
  EXPECT_TRUE(DropTile(game, {4, 4}));
}

}  // namespace
}  // namespace tilegrove
