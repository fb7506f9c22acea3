/*
 * Times what follows a drop: the next deal after 50 ms, the fit test after 100 ms and the loss
 * after 600 ms. The clock is stepped to 1 ms before a moment and then onto it, so a shift either
 * way fails. Other tests act while one of these is still waiting, by another drop, a restart or
 * leaving, and check that nothing left over reaches the new state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/classic_game.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::IsEmpty;

TEST(Dealing, FourShapesComeAMomentAfterTheStartAndAgainOnlyAfterTheLastIsLaid) {
  GameDriver game;
  game.Begin(Mode::Classic);
  // The second round starts from the last tile laid in the first, so it measures the same 50 ms
  // after a drop.
  for (const int row : {0, 4}) {
    game.Advance(49ms);
    EXPECT_THAT(game.Shapes(), IsEmpty());
    game.Advance(1ms);
    std::vector<float> slots;
    for (const Shape* shape : game.Shapes()) slots.push_back(shape->object().World().position.x);
    ASSERT_THAT(slots, ElementsAre(FloatEq(-3.6F), FloatEq(-1.2F), FloatEq(1.2F), FloatEq(3.6F)));

    ASSERT_TRUE(game.Drag(*game.Shapes().front(), {row, 0}));
    game.Settle();
    EXPECT_EQ(game.Shapes().size(), 3);
    ASSERT_TRUE(DropLastTile(game, {row, 8}));
  }
}

TEST(FitTest, AShapeWithNoRoomIsDimmedAndDeadUntilAClearMakesRoom) {
  ClassicGame game;
  Crowd(game, {8, 8});
  const std::vector<Shape*> shapes = game.Deal({kSingleTile, kSingleTile, kThreeAcross});
  Shape& three = *shapes[2];
  // Takes the last place where three across could go with its neighbours' help; the remaining
  // single tile still has a gap, so the game is not lost.
  game.Drag(*shapes[0], {8, 8});
  game.Advance(99ms);
  EXPECT_FALSE(IsDimmed(three));
  game.Advance(1ms);
  for (const Tile* tile : three.Tiles()) EXPECT_EQ(tile->object().pose.opacity, 0.25F);
  EXPECT_FALSE(IsDimmed(*shapes[1]));
  game.Hold(three, {0, 0});
  // A dimmed shape does not answer the finger, so it never grows to full size.
  EXPECT_EQ(three.object().scale, Draggable::kRestingScale);
  game.LetGo();
  ASSERT_TRUE(GoesOn(game));

  game.Drag(*shapes[1], ScatteredGaps().front());
  ASSERT_TRUE(GoesOn(game));
  EXPECT_FALSE(IsDimmed(three));
  EXPECT_TRUE(game.Drag(three, {0, 0}));
}

TEST(FitTest, WithNoRoomForAnyShapeTheGameIsLostAfterTheyHaveBeenSeenDimmed) {
  ClassicGame game;
  game.DropIntoDeadEnd();
  game.Advance(ClassicGame::kLossDelay - 1ms);
  EXPECT_TRUE(game.board().canShapeMove);
  game.Advance(1ms);
  EXPECT_FALSE(game.board().canShapeMove);
}

TEST(FitTest, TheLastTwoShapesLaidInAHurryBringOneDealAndNoLoss) {
  // The gaps lie around the waits of 50 and 100 ms, so the second drop comes before, at and after
  // the moments set by the first.
  for (const Duration gap : {0ms, 30ms, 50ms, 70ms, 100ms}) {
    ClassicGame game;
    const std::vector<Shape*> shapes = game.Deal({kSingleTile, kSingleTile});
    game.Drag(*shapes[0], {0, 0});
    game.Advance(gap);
    game.Drag(*shapes[1], {8, 8});
    EXPECT_TRUE(GoesOn(game)) << gap.count();
    // Four shapes and not eight: the two drops together ask for one deal.
    EXPECT_EQ(game.Shapes().size(), 4);
  }
}

TEST(FitTest, AWaitingLossDoesNotFollowThePlayerIntoTheNextGame) {
  // Before the fit test, nearer to it, and 10 ms short of the loss.
  for (const Duration wait : {20ms, 70ms, 590ms}) {
    ClassicGame game;
    game.DropIntoDeadEnd();
    game.Advance(wait);
    game.Tap("classic bar/restart");
    game.Advance(49ms);
    EXPECT_THAT(game.Shapes(), IsEmpty()) << "the old game dealt";
    EXPECT_TRUE(GoesOn(game)) << wait.count();
  }
}

TEST(Dealing, ADealThatIsWaitingWhenTheGameIsLeftNeverComes) {
  ClassicGame game;
  DropLastTile(game, {0, 0});
  game.Tap("classic bar/close");
  game.Advance(3s);
  EXPECT_THAT(game.Shapes(), IsEmpty());
  EXPECT_TRUE(game.CanTap("main menu/classic"));
}

}  // namespace
}  // namespace tilegrove
