/*
 * Covers the outline with the level's own shapes or with chosen ones, and checks the win, the
 * leftover shapes and the renewed deal. The outcome is judged some time after a drop, so the tests
 * also watch drops made before the earlier ones have been judged.
 */
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

// Level 1 with its own three shapes; the third drop completes it.
constexpr auto kSolution = std::to_array<GridPosition>({{3, 4}, {3, 1}, {3, 6}});

TEST(OutlineFillMode, TheOutlineIsCoveredEvenByDropsThatOvertakeEachOthersChecks) {
  GameDriver game;
  game.Start(Mode::OutlineFill, 1);
  EXPECT_FALSE(game.Drag(*game.Shapes().front(), {0, 0}));
  for (const GridPosition corner : kSolution) {
    // The first drop comes 40 ms before the last. A win timed from it would open the panel 40 ms
    // early and fail the check below.
    game.Advance(20ms);
    ASSERT_TRUE(game.Drag(*game.Shapes().front(), corner));
  }
  EXPECT_TRUE(OpensAfter(game, "win panel", 500ms + kPanelDelay));
  EXPECT_EQ(game.hub().Score, 14);
  EXPECT_TRUE(game.Shapes().empty());
}

TEST(OutlineFillMode, ShapesLeftOverDoNotStandInTheWayOfAWin) {
  GameDriver game;
  game.Start(Mode::OutlineFill, 1);
  FillAllBut(game, {{4, 4}});
  DropTile(game, {4, 4}, kSquare);
  EXPECT_TRUE(OpensAfter(game, "win panel", 500ms + kPanelDelay));
  EXPECT_FALSE(IsDimmed(*game.Shapes().at(0)));
}

TEST(OutlineFillMode, UsingUpTheShapesDealsTheListAgainAndDimsWhatNoLongerFits) {
  GameDriver game;
  game.Start(Mode::OutlineFill, 1);
  // The tile on (4, 1) uses up the deal and takes a cell that the second shape of the new deal
  // needs.
  DropLastTile(game, {4, 1});
  EXPECT_TRUE(GoesOn(game));
  ASSERT_EQ(Dealt(game), Footprints({12, 33, 38}));
  EXPECT_FALSE(IsDimmed(*game.Shapes()[0]));
  EXPECT_TRUE(IsDimmed(*game.Shapes()[1]));
  EXPECT_FALSE(IsDimmed(*game.Shapes()[2]));
}

}  // namespace
}  // namespace tilegrove
