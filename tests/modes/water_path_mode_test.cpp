/*
 * Plays water path levels through a GameDriver by dragging dealt shapes onto the board and reading
 * the cells back by the name of the image they show. A shape is accepted if it covers a dotted
 * cell and meets no barrier, and the dots then move to the free cells around what was laid.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;

// Level 1 leads from {4, 0} to this cell.
constexpr GridPosition kTarget{4, 8};

Cells FreeDottedCells(const GameDriver& game) {
  Cells dotted = CellsShowing(game, "cell_water_dotted");
  // A cell under a tile may still show its dots, so occupied ones are dropped.
  std::erase_if(dotted, [&](GridPosition cell) { return game.CellAt(cell).IsOccupied(); });
  return dotted;
}

void Lay(GameDriver& game, int shape, GridPosition corner) {
  // A failed ASSERT_TRUE returns from this helper alone; the calling test carries on.
  ASSERT_TRUE(game.Drag(*game.Deal({shape, kSingleTile}).front(), corner));
}

TEST(WaterPathMode, AShapeMustCoverADottedCellAndTheDotsThenSurroundIt) {
  GameDriver game;
  game.Start(Mode::WaterPath, 1);
  EXPECT_EQ(FreeDottedCells(game), (Cells{{3, 0}, {4, 1}, {5, 0}}));

  Shape& domino = game.Deal(kDominoAcross);
  game.sounds.clear();
  // The domino would cover {5, 1} and {5, 2}, neither of which is dotted yet.
  EXPECT_FALSE(game.Drag(domino, {5, 1}));
  EXPECT_THAT(game.sounds, ElementsAre("put_block"));
  EXPECT_TRUE(GoesOn(game));

  game.Hold(domino, {4, 1});
  EXPECT_EQ(CellsShowing(game, "cell_selected"), (Cells{{4, 1}}));
  game.LetGo();
  EXPECT_EQ(FreeDottedCells(game), (Cells{{3, 0}, {3, 1}, {3, 2}, {4, 3}, {5, 0}, {5, 1}, {5, 2}}));
}

TEST(WaterPathMode, ABarrierIsNeverDottedAndTakesNoTile) {
  GameDriver game;
  game.Start(Mode::WaterPath, 3);
  Lay(game, kDominoAcross, {0, 2});
  EXPECT_EQ(CellsShowing(game, "cell_danger"), (Cells{{0, 4}, {1, 4}, {2, 4}}));
  // {1, 3} lies beside the laid {0, 3}, but the domino's other half would fall on the barrier at
  // {1, 4}.
  EXPECT_FALSE(game.Drag(game.Deal(kDominoAcross), {1, 3}));
}

TEST(WaterPathMode, TheTargetIsNeverDottedSoOnlyALongerShapeReachesIt) {
  GameDriver game;
  game.Start(Mode::WaterPath, 1);
  Lay(game, kFiveAcross, {4, 1});
  Lay(game, kDominoAcross, {4, 6});
  // Puts dots on {5, 8}, which the upright domino needs as its lower half when its upper one takes
  // the target.
  Lay(game, kSingleTile, {5, 7});
  EXPECT_EQ(game.LookOf(kTarget), "cell_water_target");
  EXPECT_FALSE(DropTile(game, kTarget));
  EXPECT_TRUE(GoesOn(game));

  EXPECT_TRUE(game.Drag(game.Deal(kDominoUpright), kTarget));
  EXPECT_TRUE(OpensAfter(game, "win panel", 250ms + kPanelDelay));
}

TEST(WaterPathMode, AGameInWhichNoShapeCanBeLaidStaysOpenUntilItIsRestarted) {
  GameDriver game;
  game.Start(Mode::WaterPath, 1);
  FillAllBut(game, {{4, 1}, kTarget});
  ASSERT_TRUE(DropTile(game, {4, 1}, kSquare));
  // Long enough for a panel to have opened, had the game been ended.
  game.Advance(5s);
  EXPECT_TRUE(GoesOn(game));
  EXPECT_FALSE(IsDimmed(*game.Shapes().at(0)));

  game.Tap("story bar/restart");
  EXPECT_EQ(FreeDottedCells(game), (Cells{{3, 0}, {4, 1}, {5, 0}}));
}

}  // namespace
}  // namespace tilegrove
