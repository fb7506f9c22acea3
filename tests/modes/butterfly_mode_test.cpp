/*
 * Follows the butterfly from the drop that startles it to its landing, and checks how hop, catch
 * and loss are ordered in time. The fixture starts difficulty 1 with the butterfly on the centre
 * cell, and most tests drop a shape in the corner to set it off. Since it picks its own landing
 * cell, tests either read that cell with Perches or close cells until few are left to choose from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;

// Counted from the drop, the butterfly changes cells after kTakeOff, and what follows from its
// landing is judged after kHop. kCatch runs from the catch to the win, before the panel's own
// delay.
constexpr Duration kTakeOff = 350ms;
constexpr Duration kHop = 600ms;
constexpr Duration kCatch = 250ms;
constexpr GridPosition kCentre{4, 4};
constexpr GridPosition kCorner{8, 8};

class ButterflyMode : public testing::Test {
 protected:
  ButterflyMode() { game.Start(Mode::Butterfly, 1); }

  Cells Perches() const {
    Cells perches = Occupied(game);
    std::erase_if(perches, [&](GridPosition cell) { return PieceOn(game, cell) != "butterfly"; });
    return perches;
  }

  // Closed cells complete nothing, so the butterfly can be steered without being caught.
  void CloseAllBut(const Cells& open) const {
    for (Cell* cell : game.board().cells) {
      if (std::ranges::count(open, cell->position) == 0) cell->Close();
    }
  }

  GameDriver game;
};

TEST_F(ButterflyMode, HopsOnceAfterADropToAFreeCellAndFreesItsOwn) {
  DropTile(game, kCorner);
  game.Advance(kTakeOff - 1ms);
  EXPECT_THAT(Perches(), ElementsAre(kCentre));
  game.Advance(1ms);
  const Cells landed = Perches();
  ASSERT_EQ(landed.size(), 1);
  EXPECT_EQ(Occupied(game), (Cells{landed.front(), kCorner}));

  EXPECT_TRUE(GoesOn(game));
  EXPECT_EQ(Perches(), landed);
  EXPECT_FALSE(DropTile(game, landed.front()));
  EXPECT_TRUE(DropTile(game, kCentre));
}

TEST_F(ButterflyMode, CaughtWhileTakingOffItStaysCaught) {
  DropTile(game, kCorner);
  // At 200 ms the take-off due at 350 ms is still pending. It must not put the caught butterfly
  // back on the board.
  game.Advance(200ms);
  CompleteTwoGroupsThroughTheCentre(game);
  EXPECT_TRUE(OpensAfter(game, "win panel", kCatch + kPanelDelay));
  EXPECT_THAT(Occupied(game), ElementsAre(kCorner));
  EXPECT_EQ(game.hub().Score, 1 + 2 * 9 + 1);
}

TEST_F(ButterflyMode, LandingInTheLastGapOfARowCatchesIt) {
  game.FillRow(0, /*except=*/{5});
  // With the corner taken by the drop, {0, 5} is the only free open cell, so the landing is
  // certain and completes row 0. The win comes 600 + 250 = 850 ms after the drop.
  CloseAllBut({{0, 5}, kCorner});
  DropTile(game, kCorner);
  EXPECT_TRUE(OpensAfter(game, "win panel", kHop + kCatch + kPanelDelay));
  EXPECT_THAT(Occupied(game), ElementsAre(kCorner));
  EXPECT_EQ(game.hub().Score, 1 + 9);
}

TEST_F(ButterflyMode, TheGameIsLostOnTheBoardBeforeTheHopEvenIfTheHopMakesRoom) {
  Crowd(game, kCorner);
  DropTile(game, kCorner, kDominoAcross);
  // The time is counted from the drop alone. A loss that the landing itself causes comes a full
  // kHop later, as the next test shows.
  EXPECT_TRUE(OpensAfter(game, "lose panel", 600ms + kPanelDelay));
  game.Settle();
  // A shape fits by now, which proves that the loss was judged on the board as it was before the
  // hop.
  EXPECT_TRUE(game.Shapes().front()->CheckPlaceFree());
  EXPECT_THAT(Perches(), testing::IsEmpty());  // Caught as well, but too late.
  EXPECT_FALSE(game.Shows("win panel"));
}

TEST_F(ButterflyMode, LandingInTheOnlyPlaceWhereAShapeFittedLoses) {
  // The domino fits only across {0, 0} and {0, 1}. Whichever of the two the butterfly takes, the
  // other is too small for it, and the centre it leaves is closed.
  CloseAllBut({{0, 0}, {0, 1}, kCorner});
  DropTile(game, kCorner, kDominoAcross);
  EXPECT_TRUE(OpensAfter(game, "lose panel", kHop + 600ms + kPanelDelay));
}

TEST_F(ButterflyMode, LandingUnderAHeldShapeRefusesItsDrop) {
  CloseAllBut({{0, 0}, {0, 1}, kCorner});
  DropTile(game, kCorner, kDominoAcross);
  game.Hold(*game.Shapes().front(), {0, 0});
  ASSERT_EQ(CellsShowing(game, "cell_selected").size(), 2);

  // The landing takes one of the two cells under the held shape, so the highlight has to go before
  // the shape is released. The refused shape then stays in the deal.
  game.Advance(kTakeOff);
  EXPECT_THAT(CellsShowing(game, "cell_selected"), testing::IsEmpty());
  game.LetGo();
  EXPECT_EQ(game.Shapes().size(), 1);
  EXPECT_EQ(Occupied(game), (Cells{Perches().at(0), kCorner}));
}

TEST_F(ButterflyMode, NeitherItsHopNorItsCatchReachesTheNextGame) {
  DropTile(game, kCorner);
  game.Advance(100ms);
  // Row 4 runs through the centre, so the butterfly is caught 100 ms into its take-off. At the
  // restart 100 ms later, both the hop and the end of the catch are still due.
  CompleteRow(game, 4);
  game.Advance(100ms);
  game.Tap("story bar/restart");
  game.Advance(2s);
  EXPECT_TRUE(GoesOn(game));
  EXPECT_THAT(Occupied(game), ElementsAre(kCentre));
}

}  // namespace
}  // namespace tilegrove
