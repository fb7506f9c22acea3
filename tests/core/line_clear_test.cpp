/*
 * Completes rows, columns and boxes with a single tile and checks the score, the cells left over
 * and the life of a broken tile. Boards are filled directly, and only the last tile is dropped, so
 * each clear has one known cause. A broken tile gives up its cell at once but lives on for a
 * second while it fades, and the last tests act within that second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/classic_game.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(LineClear, EveryRowColumnAndBoxClearsForNineAndLeavesTheRest) {
  const std::vector<int (*)(GridPosition)> kinds = {
      [](GridPosition cell) { return cell.row; }, [](GridPosition cell) { return cell.column; },
      [](GridPosition cell) { return cell.row / 3 * 3 + cell.column / 3; }};
  ClassicGame game;
  for (const auto group_of : kinds) {
    // Each of these lies in a row, a column and a box of its own.
    const Cells gaps = ScatteredGaps();
    for (std::size_t i = 0; i < gaps.size(); ++i) {
      // The next gap shares no group with this one, so the clear must leave it standing.
      const GridPosition bystander = gaps[(i + 1) % gaps.size()];
      game.Fill([&](GridPosition cell) {
        return cell == bystander || (cell != gaps[i] && group_of(cell) == group_of(gaps[i]));
      });
      ASSERT_TRUE(DropTile(game, gaps[i]));
      EXPECT_EQ(Occupied(game), Cells{bystander});
      // Nine for the group and one for the tile laid.
      EXPECT_EQ(game.Score(), 9 + 1);
      game.Tap("classic bar/restart");
    }
  }
}

TEST(LineClear, NineCellsAcrossTwoBoxesAreNoBox) {
  ClassicGame game;
  // Columns 2 to 4 take one column from the first box and two from the second.
  game.Fill([](GridPosition cell) { return cell.row < 3 && cell.column >= 2 && cell.column < 5; });
  ASSERT_TRUE(DropTile(game, {8, 8}));
  EXPECT_EQ(Occupied(game).size(), 9 + 1);
}

TEST(LineClear, CrossingGroupsEachScoreButAPieceInSeveralIsHitOnce) {
  ClassicGame game;
  game.Fill([](GridPosition cell) {
    return cell != GridPosition{0, 0} &&
           (cell.row == 0 || cell.column == 0 || (cell.row < 3 && cell.column < 3));
  });
  // This piece is in both the row and the box. Two hits would break it, so its survival shows that
  // it took one.
  game.CellAt({0, 1}).Piece()->health = 2;
  ASSERT_TRUE(DropTile(game, {0, 0}));
  EXPECT_EQ(game.Score(), 3 * 9 + 1);
  EXPECT_EQ(Occupied(game), (Cells{{0, 1}}));

  CompleteRow(game, 0);
  EXPECT_THAT(Occupied(game), IsEmpty());
}

TEST(LineClear, ABrokenTileFreesItsCellAtOnceFadesWhereItIsAndIsGoneInASecond) {
  ClassicGame game;
  game.FillRow(4, /*except=*/{0});
  const std::vector<Shape*> shapes = game.Deal({kSingleTile, kSingleTile});
  const Ref<Tile> tile = shapes[0]->Tiles().front();
  game.Press(ClassicGame::PointOn(*shapes[0]));
  // Let go 40 pixels off centre, so a tile that still glided to its cell while fading would be
  // noticed below.
  game.Release(game.FingerFor({4, 0}) + Vec2{40, 0});
  EXPECT_EQ(game.sounds.front(), "put_block");
  EXPECT_EQ(game.sounds.back(), "destroy_block");
  EXPECT_TRUE(game.Drag(*shapes[1], {4, 0}));

  game.Advance(999ms);
  EXPECT_NEAR(ClassicGame::PointOn(*tile).x, game.CentreOf({4, 0}).x + 40, 0.5F);
  EXPECT_EQ(tile->object().pose.opacity, 0);
  game.Advance(1ms);
  // The reference turns false once the tile is gone.
  EXPECT_FALSE(tile);
  EXPECT_EQ(game.BoardDrawing()[4], "#........");
}

TEST(LineClear, ASecondHitOnABrokenTileLeavesItsOldCellToTheNewcomer) {
  ClassicGame game;
  game.FillRow(4, /*except=*/{0});
  // Taken before the clear, after which the cell no longer leads to this tile.
  Tile& broken = *game.CellAt({4, 4}).Piece();
  DropTile(game, {4, 0});
  game.sounds.clear();
  DropTile(game, {4, 4});
  // The cell now belongs to the new tile, and this call must neither free it nor make a sound.
  broken.TileDestroy();
  EXPECT_THAT(game.sounds, ElementsAre("put_block"));
  EXPECT_FALSE(DropTile(game, {4, 4}));
}

}  // namespace
}  // namespace tilegrove
