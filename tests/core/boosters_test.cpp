/*
 * Plays whole games to check the four boosters: when each is paid for, what it does to the board,
 * the shapes and the tasks, and how it mixes with a deal or a loss that is still waiting. Booster
 * 1 replaces the shapes at once. Boosters 2 to 4 put out a piece to drag onto the board and park
 * the shapes until it is used or put away. The tests move time on themselves with Advance, so the
 * order of taps, drags and waits is part of what they check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/classic_game.h"
#include "core/conventions.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kPurse = ClassicGame::kPurse;

// Boosters are numbered from 1 and the price list from 0. A booster of 0 wraps to a huge index,
// and at() throws.
int PriceOf(int booster) {
  return ShippedContent().prices.boosters.at(static_cast<std::size_t>(booster - 1));
}

// Each button's picture, or "" for one that cannot be pressed.
Strings Buttons(const ClassicGame& game) {
  Strings buttons;
  for (const BoosterButton& booster : game.board().boosters) {
    buttons.push_back(booster.button->IsInteractable() ? booster.image->image->name : "");
  }
  return buttons;
}

Strings AtRest() { return {"booster_1", "booster_2", "booster_3", "booster_4"}; }

// Comparing two of these lists shows whether the parked shapes came back to the same places in the
// same order.
std::vector<Vec2> Places(const ClassicGame& game) {
  std::vector<Vec2> places;
  for (const Shape* shape : game.Shapes()) places.push_back(ClassicGame::PointOn(*shape));
  return places;
}

// Starts from the occupied cells, so Piece() is only asked where there is one, and drops those
// whose swing value is 0.
Cells Swinging(const ClassicGame& game) {
  Cells swinging = Occupied(game);
  std::erase_if(swinging, [&](GridPosition cell) {
    return game.CellAt(cell).Piece()->object().Get<Animator>()->Value(kSwing) == 0;
  });
  return swinging;
}

TEST(Boosters, TheFirstIsPaidAtOnceAndReplacesTheShapes) {
  ClassicGame game;
  const Ref<Shape> old = &game.Deal(kSingleTile);
  game.TapBooster(1);
  // The reference turns false once its shape is destroyed, here before any time has been advanced.
  // The new shapes are only looked for 50 ms later.
  EXPECT_FALSE(old);
  EXPECT_EQ(game.SavedCoins(), kPurse - PriceOf(1));
  EXPECT_TRUE(game.HasDone(TaskSlot::BoosterUsed));
  game.Advance(50ms);
  EXPECT_EQ(game.Shapes().size(), 4);
}

TEST(Boosters, OneCoinShortGivesAHintAndNothingElseAndTheExactPriceIsEnough) {
  for (const int booster : {1, 2, 3, 4}) {
    // One coin below the price, so the single coin added further down makes it exact.
    ClassicGame game({.stored = {{"coins", PriceOf(booster) - 1}}});
    const std::vector<Shape*> shapes = game.Shapes();
    game.TapBooster(booster);
    game.Advance(300ms);
    EXPECT_TRUE(game.ShowsHint(HintId::NotEnoughCoins)) << booster;
    EXPECT_EQ(game.Shapes(), shapes);
    EXPECT_EQ(game.SavedCoins(), PriceOf(booster) - 1);
    EXPECT_FALSE(game.HasDone(TaskSlot::BoosterUsed));

    game.hub().AddCoins(1);
    game.TapBooster(booster);
    // Holds for booster 1 as well: its old shapes are gone and the new ones have not been dealt
    // yet.
    EXPECT_THAT(game.Shapes(), IsEmpty()) << booster;
  }
}

// The cell {1, 1} is the bottom left of the piece's box. The plus of booster 3 therefore has its
// centre at {2, 2} and leaves the corners of the box standing.
TEST(Boosters, EachPieceBreaksItsOwnPatternAndIsPaidOnlyThen) {
  const std::map<int, Strings> holes = {{2, {"####", "####", "#.##", "####"}},
                                        {3, {"##.#", "#...", "##.#", "####"}},
                                        {4, {"#...", "#...", "#...", "####"}}};
  for (const auto& [booster, hole] : holes) {
    SCOPED_TRACE(booster);
    ClassicGame game;
    game.Fill([](GridPosition cell) { return cell.row < 4 && cell.column < 4; });
    const std::vector<Vec2> places = Places(game);
    game.TapBooster(booster);
    game.Hold(*game.PieceOut(), {1, 1});
    EXPECT_EQ(game.SavedCoins(), kPurse);
    game.LetGo();

    Strings corner;
    for (const std::string& row : game.BoardDrawing()) corner.push_back(row.substr(0, 4));
    // The drawing runs from the top row down to row 0, so its last four lines are rows 3 to 0, the
    // filled corner.
    EXPECT_EQ(Strings(corner.end() - 4, corner.end()), hole);
    EXPECT_EQ(game.SavedCoins(), kPurse - PriceOf(booster));
    EXPECT_TRUE(game.HasDone(TaskSlot::BoosterUsed));
    EXPECT_THAT(game.sounds, Contains("booster_use"));
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.PieceOut(), nullptr);
    EXPECT_EQ(Places(game), places);
    EXPECT_EQ(Buttons(game), AtRest());
  }
}

TEST(Boosters, APieceThatMissesStaysOnOfferAndPuttingItAwayCostsNothing) {
  ClassicGame game;
  const std::vector<Vec2> places = Places(game);
  game.TapBooster(3);
  const Vec2 slot = ClassicGame::PointOn(*game.PieceOut());
  // The only tile lies under the bottom left corner of the plus's box, which the plus does not
  // cover, so the drop hits nothing and is refused.
  game.Fill([](GridPosition cell) { return cell == GridPosition{3, 3}; });
  EXPECT_FALSE(game.Drag(*game.PieceOut(), {3, 3})) << "a plus has no corners";
  EXPECT_EQ(ClassicGame::PointOn(*game.PieceOut()), slot);
  EXPECT_THAT(Buttons(game), ElementsAre("", "", "booster_cancel", ""));
  EXPECT_THAT(game.Shapes(), IsEmpty());

  // While a piece is out its own button is the cancel button, so a second tap puts the piece away.
  game.TapBooster(3);
  EXPECT_EQ(game.PieceOut(), nullptr);
  EXPECT_EQ(Buttons(game), AtRest());
  EXPECT_EQ(Places(game), places);
  EXPECT_EQ(game.SavedCoins(), kPurse);
  EXPECT_FALSE(game.HasDone(TaskSlot::BoosterUsed));
  EXPECT_TRUE(game.Drag(*game.Shapes().front(), {5, 5}));
}

TEST(Boosters, OnlyTheTilesUnderThePiecesCentresSwingAndAllComeToRest) {
  ClassicGame game;
  game.FillRow(4, /*except=*/{8});
  game.CellAt({4, 7}).Piece()->health = 2;
  game.TapBooster(3);
  game.Hold(*game.PieceOut(), {3, 1});
  // The finger cell is the centre of the plus. At {4, 2} its row covers columns 1 to 3, and the 50
  // unit offset changes nothing; at {5, 3} only the lower arm reaches row 4; at {7, 3} none does.
  for (const auto& [finger, swinging] :
       {std::pair{game.FingerFor({4, 2}) + Vec2{50, 50}, Cells{{4, 1}, {4, 2}, {4, 3}}},
        {game.FingerFor({4, 3}), {{4, 2}, {4, 3}, {4, 4}}},
        {game.FingerFor({5, 3}), {{4, 3}}},
        {game.FingerFor({7, 3}), {}}}) {
    game.Move(finger);
    EXPECT_EQ(Swinging(game), swinging);
    EXPECT_THAT(game.Lit(), IsEmpty());
  }
  game.Release(game.FingerFor({4, 8}));
  // The plus centred on {4, 8} reaches {4, 7} with its left arm and takes one health from that
  // tile, which had 2 and so survives.
  EXPECT_EQ(game.CellAt({4, 7}).Piece()->health, 1);
  EXPECT_THAT(Swinging(game), IsEmpty());
}

TEST(Boosters, ATileStillGlidingIsFoundInItsOwnCellOnly) {
  ClassicGame game;
  game.Press(ClassicGame::PointOn(game.Deal(kSingleTile)));
  // Let go 50 units off its cell and with no time advanced, so the tile is still on its way when
  // the booster is aimed. The neighbouring cell must not find it, and its own cell must.
  game.Release(game.FingerFor({4, 4}) + Vec2{50, 0});
  game.TapBooster(2);
  game.Hold(*game.PieceOut(), {4, 5});
  game.Move(game.FingerFor({4, 5}) - Vec2{30, 0});
  EXPECT_THAT(Swinging(game), IsEmpty());
  game.Release(game.FingerFor({4, 4}) - Vec2{50, 0});
  EXPECT_THAT(Occupied(game), IsEmpty());
}

TEST(Boosters, APieceOfferedWhileADealIsWaitingNeitherLosesTheGameNorTheDeal) {
  for (const bool used : {true, false}) {
    // The deal comes within 50 ms of the last drop, so 0 and 20 ms offer the piece before it and
    // 70 ms after it. The second number is how long the piece then stays out.
    for (const auto& [offered_after, kept_for] :
         {std::pair{0ms, 0ms}, {20ms, 50ms}, {20ms, 2000ms}, {70ms, 2000ms}}) {
      ClassicGame game;
      DropLastTile(game, {4, 4});
      game.Advance(offered_after);
      game.TapBooster(2);
      game.Advance(kept_for);
      EXPECT_THAT(game.Shapes(), IsEmpty());
      if (used) {
        ASSERT_TRUE(game.Drag(*game.PieceOut(), {4, 4}));
      } else {
        game.TapBooster(2);
      }

      ASSERT_TRUE(GoesOn(game));
      ASSERT_EQ(game.Shapes().size(), 4);
      // Being refused at the far corner shows that the success below is a real fit and not a drag
      // that is accepted anywhere.
      EXPECT_FALSE(game.Drag(*game.Shapes().front(), {9, 9}));
      EXPECT_TRUE(game.Drag(*game.Shapes().front(), {0, 0}));
    }
  }
}

TEST(Boosters, UsingOneCallsOffAWaitingLossAndItsOwnCheckDecides) {
  struct Case {
    int booster;
    bool saves;
  };
  // Booster 1 saves the game through its fresh deal and 4 by clearing a three by three block,
  // while the single cell of 2 is not enough room.
  for (const auto [booster, saves] : {Case{1, true}, Case{2, false}, Case{4, true}}) {
    SCOPED_TRACE(booster);
    ClassicGame game;
    game.DropIntoDeadEnd(60);  // With this seed the fresh deal has a shape that fits.
    // One millisecond before the loss would fall. The second wait of the same length then passes
    // that moment, so the game can only still be open if the old loss was called off.
    game.Advance(ClassicGame::kLossDelay - 1ms);
    game.TapBooster(booster);
    // Booster 1 has no piece to drag.
    if (game.PieceOut() != nullptr) game.Drag(*game.PieceOut(), {3, 4});
    game.Advance(ClassicGame::kLossDelay - 1ms);
    EXPECT_TRUE(game.board().canShapeMove);
    EXPECT_EQ(GoesOn(game), saves);
  }
}

TEST(Boosters, APieceUsedRightAfterADropBringsNoDealStepAndNoFitTest) {
  for (const Duration after : {0ms, 70ms, 300ms}) {
    ClassicGame game;
    Crowd(game, {8, 8});
    game.SetScore(250);  // The next deal step will grow the first danger cell.
    game.Drag(*game.Deal({kSingleTile, kSingleTile, kSquare}).front(), {8, 8});
    game.Advance(after);
    game.TapBooster(4);
    ASSERT_TRUE(game.Drag(*game.PieceOut(), {0, 0}));
    ASSERT_TRUE(GoesOn(game));
    EXPECT_THAT(CellsShowing(game, "cell_danger"), IsEmpty());
    // Only after 300 ms has the drop's own fit test run and dimmed the square. In the shorter
    // cases the booster came first, and no test may follow.
    EXPECT_EQ(IsDimmed(*game.Shapes().back()), after == 300ms) << "as the drop's own test left it";
  }
}

TEST(Boosters, AMereTapOnAPieceDoesNotLiftItAsFarAsTheBoard) {
  for (const int booster : {2, 3, 4}) {
    ClassicGame game;
    // With the bottom row full, a piece lifted as far as the board would hit a tile and be paid
    // for.
    game.FillRow(0);
    game.TapBooster(booster);
    game.TapAt(ClassicGame::PointOn(*game.PieceOut()));
    EXPECT_EQ(game.SavedCoins(), kPurse) << booster;
  }
}

TEST(Boosters, APieceOutHoldsOffALossUntilItIsUsedOrPutAwayAndAfterTheLossNoneWorks) {
  for (const bool used : {true, false}) {
    SCOPED_TRACE(used);
    ClassicGame game;
    game.DropIntoDeadEnd();
    game.TapBooster(2);
    // Twice the usual delay passes with the piece out, so the loss is truly held off and not just
    // late.
    game.Advance(2 * ClassicGame::kLossDelay);
    ASSERT_TRUE(GoesOn(game));
    if (used) {
      ASSERT_TRUE(game.Drag(*game.PieceOut(), {3, 4}));
    } else {
      game.TapBooster(2);
    }
    // The countdown starts again in full once the piece is gone: the game is open one millisecond
    // before the delay ends and lost when it does.
    game.Advance(ClassicGame::kLossDelay - 1ms);
    EXPECT_TRUE(game.board().IsGameOpen());
    game.Advance(1ms);
    ASSERT_EQ(game.board().state(), BoardManager::State::Lost);

    const Strings lost_board = game.BoardDrawing();
    for (const int booster : {1, 2, 3, 4}) {
      game.TapBooster(booster);
      EXPECT_EQ(Dealt(game), Footprints({kSquare})) << booster;
    }
    EXPECT_EQ(game.BoardDrawing(), lost_board);
    // The taps after the loss cost nothing; only a piece used before it was paid for.
    EXPECT_EQ(game.SavedCoins(), kPurse - (used ? PriceOf(2) : 0));
  }
}

TEST(Boosters, TheFirstCostsNothingWhenTheShelfIsEmptyNorWhenTappedTwiceInAFrame) {
  ClassicGame game;
  DropLastTile(game, {4, 4});
  // The last tile has just been dropped and the next deal is still to come, so there are no shapes
  // to replace and nothing is charged.
  game.TapBooster(1);
  EXPECT_EQ(game.SavedCoins(), kPurse);
  EXPECT_FALSE(game.HasDone(TaskSlot::BoosterUsed));
  game.Advance(50ms);
  ASSERT_EQ(game.Shapes().size(), 4);

  // A double tap that arrives within one frame.
  const Vec2 button = PointOf(*game.Find("booster panel/booster 1"));
  game.Frame({}, {{Touch::Phase::Down, button},
                  {Touch::Phase::Up, button},
                  {Touch::Phase::Down, button},
                  {Touch::Phase::Up, button}});
  // One price for two taps: the second finds the shelf already emptied by the first.
  EXPECT_EQ(game.SavedCoins(), kPurse - PriceOf(1));
  game.Advance(50ms);
  EXPECT_EQ(game.Shapes().size(), 4);
}

TEST(Boosters, ARestartPutsThePieceAndTheParkedShapesAway) {
  ClassicGame game;
  const Ref<Shape> parked = game.Shapes().front();
  game.TapBooster(4);
  game.Tap("classic bar/restart");
  game.Settle();
  // The shapes parked behind the piece must be destroyed too, or they would return beside the new
  // deal.
  EXPECT_FALSE(parked);
  EXPECT_EQ(game.PieceOut(), nullptr);
  EXPECT_EQ(game.Shapes().size(), 4);
  EXPECT_EQ(Buttons(game), AtRest());
}

TEST(Boosters, TheFreePieceAfterAVideoCostsNothingAndCountsForNoTask) {
  GameDriver game;
  game.Start(Mode::Tower, 1);
  const int coins = game.hub().coins;
  Crowd(game, {8, 8});
  DropTile(game, {8, 8}, kSquare);
  game.Settle();
  game.Tap("tower lose panel/advert");
  game.Tap("video/close");
  // The free piece appears 150 ms after the video closes, checked on both sides of that moment.
  game.Advance(149ms);
  EXPECT_EQ(game.PieceOut(), nullptr);
  game.Advance(1ms);

  ASSERT_NE(game.PieceOut(), nullptr);
  EXPECT_TRUE(game.Drag(*game.PieceOut(), {8, 8}));
  EXPECT_EQ(game.Shapes().size(), 4);
  // Coins and tasks are compared after the piece has been used, since using it is when a bought
  // one would be paid for and counted.
  EXPECT_EQ(game.hub().coins, coins);
  EXPECT_THAT(game.hub().TM->gameEventInfo.taskCompleted, testing::Each(false));
}

}  // namespace
}  // namespace tilegrove
