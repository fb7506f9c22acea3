/*
 * Builds a tile and a booster shape by hand on an emptied shape panel and drags them like dealt
 * ones. The tests pin down what these parts leave undone, such as noting a position, making a
 * sound or counting a crystal, beside what they still do.
 */
#include "modes/picture_spare_pieces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"
#include "setup/kit/templates.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Runs each test on tower floor 1, with the dealt shapes removed and the sounds so far forgotten,
// so what a test finds there is its own doing.
class PictureSparePieces : public testing::Test {
 protected:
  PictureSparePieces() {
    game.Start(Mode::Tower, 1);
    game.board().PanelShapes->DestroyChildren();
    game.sounds.clear();
  }

  GameDriver game;
  // Must stay below `game`, because members are initialised in the order they are declared.
  BoardManager& board = game.board();
};

TEST_F(PictureSparePieces, TheTileLandsUnnotedAndBreaksSilentlyWithoutCountingAsACrystal) {
  SceneObject& carrier = board.PanelShapes->AddChild("shape");
  SceneObject& body = AddTileBody(carrier, board.sprCrystal);
  body.Get<Collider>()->seeks = kCellTag;
  auto& tile = body.Add<Game_7_Tile>(board);
  tile.blockType = BlockType::blockCrystal;
  auto& shape = carrier.Add<Shape>(board, ParseFootprint("#"));

  ASSERT_TRUE(game.Drag(shape, {2, 3}));
  EXPECT_EQ(game.CellAt({2, 3}).Piece(), &tile);
  // The cell knows its tile, but the tile keeps the default position instead of (2, 3).
  EXPECT_EQ(tile.currentPosition, GridPosition{});

  tile.TileDestroy();
  EXPECT_TRUE(game.CellAt({2, 3}).IsFree());
  // The landing makes the one sound; the breaking adds none.
  EXPECT_THAT(game.sounds, ElementsAre("put_block"));
  EXPECT_THAT(Icons(game, "crystal objectives"), ElementsAre("crystal_0 3"));
}

TEST_F(PictureSparePieces, TheShapeHearsOfNoContactsButOnceGivenOneStrikesForFreeAndAsksForADeal) {
  SceneObject& carrier = board.PanelShapes->AddChild("shape");
  SceneObject& tile = carrier.AddChild("booster tile");
  tile.Add<Collider>(kBoosterTileTag, Vec2{1, 1}).seeks = kTileTag;
  auto& striker = tile.Add<Buster_Tile>(board);
  auto& shape = carrier.Add<Game_7_Shape>(board, Vec2{1, 1} * kPixelsPerUnit);
  const int coins = game.hub().coins;

  EXPECT_FALSE(game.Drag(shape, {4, 4}));
  game.Settle();
  EXPECT_THAT(game.Shapes(), IsEmpty());

  // Sets by hand the target and the contact that the drag above did not bring about. The strike
  // then hits this target, although the shape is let go at (0, 0).
  striker.CellTarget = game.CellAt({4, 4}).Piece();
  shape.AddCollisionCount();
  EXPECT_TRUE(game.Drag(shape, {0, 0}));
  game.Settle();
  EXPECT_THAT(Occupied(game), IsEmpty());
  // Four shapes on the emptied panel show that a deal was asked for.
  EXPECT_EQ(game.Shapes().size(), 4);
  EXPECT_EQ(game.hub().coins, coins);
}

}  // namespace
}  // namespace tilegrove
