/*
 * Drives one shape by touch from its slot to the board and checks where it rides, which cells
 * light up and where it lands. The fixture's Deal remembers the slot, so OffBy and IsBackInItsSlot
 * can tell whether a shape was lifted or sent back. Hold leaves the shape in the hand for further
 * moves, while Drag goes through to the drop. Places are in screen pixels, with y growing
 * downwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/classic_game.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Phase = Touch::Phase;

constexpr int kPlus = 30;

// Puts the game's only shape into the player's hand, and knows where it lay.
class Dragging : public testing::Test {
 protected:
  Shape& Deal(int index) {
    shape = &game.Deal(index);
    // Read while the shape is at rest; once it is lifted, its place would no longer be the slot.
    slot = ClassicGame::PointOn(*shape);
    return *shape;
  }

  float OffBy(Vec2 point) const { return Length(ClassicGame::PointOn(*shape) - point); }
  // Compared exactly: the shape must return to the very same point, not drift a little with each
  // refusal.
  bool IsBackInItsSlot() const { return OffBy(slot) == 0 && shape->object().scale == 0.5F; }

  ClassicGame game;
  Ref<Shape> shape;
  Vec2 slot;
};

TEST_F(Dragging, AShapeGrowsAndRidesAboveTheFingerByThePointWhereItWasTaken) {
  Deal(kThreeAcross);
  EXPECT_TRUE(IsBackInItsSlot());
  game.Press(slot + Vec2{50, 10});
  EXPECT_EQ(shape->object().scale, 1);
  EXPECT_LT(OffBy(slot - Vec2{0, 200}), 0.5F);
  game.Move({700, 900});
  // The grip of {50, 10} is kept and the raise of 200 taken off: 700 - 50 = 650 and 900 - 10 - 200
  // = 690.
  EXPECT_LT(OffBy({650, 690}), 0.5F);
}

TEST_F(Dragging, ASingleTileCanBeTakenFromAFingertipAway) {
  Deal(kSingleTile);
  game.Press(slot + Vec2{70, -70});
  EXPECT_FALSE(IsBackInItsSlot());
}

TEST_F(Dragging, CellsLightUpOnlyWhileEveryTileHasAFreeOne) {
  game.Fill([](GridPosition cell) { return cell == GridPosition{4, 5}; });
  game.Hold(Deal(kThreeAcross), {4, 1});
  // With {4, 5} taken, a middle in column 4, 5 or 6 would cover it. A middle in column 8 would
  // need a column 9, which is off the board.
  for (const auto& [middle, lit] : {std::pair{GridPosition{4, 2}, Cells{{4, 1}, {4, 2}, {4, 3}}},
                                    {{4, 3}, {{4, 2}, {4, 3}, {4, 4}}},
                                    {{4, 4}, {}},
                                    {{4, 5}, {}},
                                    {{4, 6}, {}},
                                    {{4, 7}, {{4, 6}, {4, 7}, {4, 8}}},
                                    {{4, 8}, {}}}) {
    game.Move(game.FingerFor(middle));
    EXPECT_EQ(game.Lit(), lit) << middle.column;
  }
}

TEST_F(Dragging, TheLightFollowsTheBoardUnderAFingerAtRest) {
  game.Hold(Deal(kDominoAcross), {4, 4});
  game.Fill([](GridPosition cell) { return cell == GridPosition{4, 5}; });
  EXPECT_THAT(game.Lit(), IsEmpty());
  game.CellAt({4, 5}).Piece()->TileDestroy();
  // The finger does not move here, so the light has to be worked out anew in a frame without
  // touches.
  game.Frame(16ms);
  EXPECT_EQ(game.Lit(), (Cells{{4, 4}, {4, 5}}));
}

TEST_F(Dragging, ARefusedDropGoesBackInSilenceAndCanBeTriedAgain) {
  game.Fill([](GridPosition cell) { return cell == GridPosition{4, 5}; });
  Deal(kThreeAcross);
  // The first three cover the taken cell; the others stick out past the last column, before the
  // first and past the last row.
  for (const GridPosition corner : Cells{{4, 3}, {4, 4}, {4, 5}, {0, 7}, {0, -1}, {9, 0}}) {
    ASSERT_FALSE(game.Drag(*shape, corner));
    EXPECT_TRUE(IsBackInItsSlot());
  }
  EXPECT_THAT(game.sounds, IsEmpty());
  EXPECT_EQ(game.Score(), 0);

  EXPECT_TRUE(game.Drag(*shape, {8, 6}));
  EXPECT_EQ(Occupied(game), (Cells{{4, 5}, {8, 6}, {8, 7}, {8, 8}}));
  EXPECT_THAT(game.Lit(), IsEmpty());
  EXPECT_THAT(game.sounds, ElementsAre("put_block"));
  EXPECT_EQ(game.Score(), 3);
}

TEST_F(Dragging, ThereIsNoSeamBetweenCellsAndTheLitOnesKeepTheShapesOutline) {
  Deal(kPlus);
  game.Press(slot);
  const Cells outline = shape->footprint;
  // Across corners at which four cells meet: coarsely, and by as little as a float can tell.
  std::vector<float> ways;
  for (int step = -12; step <= 12; ++step) {
    // Half a unit off a cell's centre is its edge. The steps reach 1.2 pixels to either side of
    // it, and then only 0.00036.
    for (const float pixels : {0.1F, 0.00003F})
      ways.push_back(kPixelsPerUnit / 2 + pixels * static_cast<float>(step));
  }
  // The centre of the plus must stay within 1 to 7, and from 6 the half step may already reach 7.
  for (int edge = 1; edge < 7; ++edge) {
    for (const float way : ways) {
      game.Move(game.FingerFor({edge, edge}) + Vec2{way, -way});
      Cells lit = game.Lit();
      ASSERT_EQ(lit.size(), outline.size()) << edge << " " << way;
      // Moves the lit cells back to the outline's own origin. Both lists must be in the same order
      // for their first cells to match.
      const GridPosition corner = lit.front() - outline.front();
      for (GridPosition& cell : lit) cell = cell - corner;
      ASSERT_EQ(lit, outline) << edge << " " << way;
    }
  }
}

TEST_F(Dragging, AFlickLandsWhereItWasLetGoNotWhereItLastHovered) {
  Deal(kSingleTile);
  // Down and up arrive in one frame, so the shape never hovers anywhere before it lands.
  game.Frame(16ms, {{Phase::Down, slot}, {Phase::Up, game.FingerFor({7, 2})}});
  game.Hold(Deal(kSingleTile), {0, 0});
  game.Release(game.FingerFor({5, 5}));
  EXPECT_EQ(Occupied(game), (Cells{{5, 5}, {7, 2}}));
  EXPECT_THAT(game.Lit(), IsEmpty());

  game.Hold(Deal(kSingleTile), {0, 0});
  // {5, 5} is taken by now. The drop is refused rather than falling back on {0, 0}, which was free
  // and lit.
  game.Release(game.FingerFor({5, 5}));
  EXPECT_TRUE(IsBackInItsSlot());
}

TEST_F(Dragging, ASecondFingerNeitherMovesNorDropsNorPressesAnything) {
  game.Hold(Deal(kSingleTile), {2, 2});
  const Vec2 restart = PointOf(*game.Find("classic bar/restart"));
  // Were this finger heeded, the restart would empty the board and take the held shape away.
  game.Press(restart, 1);
  game.Move(restart, 1);
  game.Release(restart, 1);
  EXPECT_EQ(game.Lit(), (Cells{{2, 2}}));
  game.LetGo();
  EXPECT_EQ(Occupied(game), (Cells{{2, 2}}));
}

TEST_F(Dragging, LosingFocusOrTheReleasePutsTheShapeBack) {
  Deal(kSingleTile);
  // A cancel counts even under another finger's number, and a second press without a release means
  // that the release was lost.
  for (const Touch& touch : {Touch{Phase::Cancel, {}, 9}, Touch{Phase::Down, {540, 700}}}) {
    game.Hold(*shape, {2, 2});
    game.Frame({}, {touch});
    // The finger is still down, but its moves no longer carry the shape.
    game.Move(game.FingerFor({3, 3}));
    EXPECT_TRUE(IsBackInItsSlot());
    EXPECT_THAT(game.Lit(), IsEmpty());
    game.LetGo();
    EXPECT_THAT(Occupied(game), IsEmpty());
  }
}

TEST_F(Dragging, OnceTheGameIsOverAHeldShapeStaysButIsStillJudgedAndNoOtherLifts) {
  const std::vector<Shape*> shapes = game.Deal({kSingleTile, kSingleTile});
  game.Hold(*shapes[0], {2, 2});
  game.board().ConditionLose();
  game.Move(game.FingerFor({6, 6}));
  game.Release(game.FingerFor({6, 6}));
  EXPECT_FALSE(game.Drag(*shapes[1], {4, 4}));
  // The release is judged at {2, 2}, where the shape stood when the game ended, and not under the
  // finger.
  EXPECT_EQ(Occupied(game), (Cells{{2, 2}}));
}

TEST_F(Dragging, ATileGlidesStraightToItsCellAtTwentyUnitsASecondAndStopsThere) {
  const Tile& tile = *Deal(kSingleTile).Tiles().front();
  // Exactly 50 pixels from the centre, since 40 and 30 are the sides of a 3-4-5 triangle.
  const Vec2 off_centre{40, -30};
  game.Press(slot);
  game.Release(game.FingerFor({3, 3}) + off_centre);
  EXPECT_EQ(Occupied(game), (Cells{{3, 3}}));

  // Twenty units a second are 21.6 pixels in 10 ms, at 108 pixels a unit: 50, 28.4, 6.8, and then
  // the rest in a shorter step.
  for (const float left : {50.0F, 28.4F, 6.8F}) {
    const Vec2 expected = game.CentreOf({3, 3}) + off_centre * (left / 50);
    EXPECT_LT(Length(ClassicGame::PointOn(tile) - expected), 0.5F) << left;
    game.Frame(10ms);
  }
  EXPECT_EQ(ClassicGame::PointOn(tile), game.CentreOf({3, 3}));
}

}  // namespace
}  // namespace tilegrove
