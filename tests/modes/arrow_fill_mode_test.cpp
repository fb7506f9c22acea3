/*
 * Checks how covered arrows fill the cells in front of them, in what order and at what pace, and
 * how the chain affects drops, results and restarts. Watch is the measuring tool: it advances the
 * game in small steps and records the cells that become occupied, to be compared with an expected
 * list such as TheChain. Drops are made before Watch is called, so the player's own tiles do not
 * appear in the list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;

// The cells that fill by themselves, each with the time since the last one.
using Firing = std::vector<std::pair<GridPosition, Duration>>;

Firing Watch(GameDriver& game, Duration time) {
  constexpr Duration kStep = 10ms;
  Firing firing;
  Duration since{};
  for (Duration passed{}; passed < time; passed += kStep) {
    const Cells before = Occupied(game);
    game.Advance(kStep);
    since += kStep;
    for (const GridPosition cell : Occupied(game)) {
      // Taking the clock's value also resets it, so the times are gaps and not totals. Of two
      // cells filled within one 10 ms step, the second would be listed with 0 ms.
      if (std::ranges::count(before, cell) == 0)
        firing.emplace_back(cell, std::exchange(since, {}));
    }
  }
  return firing;
}

// On level 5 an arrow that points left, onto one that points up.
constexpr GridPosition kChainStart{2, 5};

Firing TheChain() {
  // The left arrow fills {2, 4} and {2, 3}. Its first block covers the arrow that points up at {2,
  // 4}, which fires only when the line to the left is complete and fills rows 3 to 6 of column 4.
  // The first block of either wave takes 150 ms and the others 100 ms, 700 ms in all.
  return {{{2, 4}, 150ms}, {{2, 3}, 100ms}, {{3, 4}, 150ms},
          {{4, 4}, 100ms}, {{5, 4}, 100ms}, {{6, 4}, 100ms}};
}

TEST(ArrowFillMode, ArrowsCoveredTogetherFireOneAfterTheOtherAndTheirBlocksScoreNothing) {
  GameDriver game;
  game.Start(Mode::ArrowFill, 1);
  EXPECT_EQ(CellsShowing(game, "cell_arrow_up"), (Cells{{3, 3}, {3, 4}, {3, 5}}));
  game.Drag(*game.Shapes().front(), {3, 3});
  // The arrows fire in column order, two blocks each. 150 ms and five times 100 ms make 650 ms, so
  // the last block arrives in the very last step watched.
  EXPECT_EQ(Watch(game, 650ms), (Firing{{{4, 3}, 150ms},
                                        {{5, 3}, 100ms},
                                        {{4, 4}, 100ms},
                                        {{5, 4}, 100ms},
                                        {{4, 5}, 100ms},
                                        {{5, 5}, 100ms}}));
  EXPECT_TRUE(OpensAfter(game, "win panel", 100ms + kPanelDelay));
  // The three cells of the dropped shape score; the six that filled by themselves add nothing.
  EXPECT_EQ(game.hub().Score, 3);
}

TEST(ArrowFillMode, ABlockOnAnArrowFiresItInTheNextWave) {
  GameDriver game;
  game.Start(Mode::ArrowFill, 5);
  DropTile(game, kChainStart);
  EXPECT_EQ(Watch(game, 2s), TheChain());
  EXPECT_TRUE(GoesOn(game));
}

TEST(ArrowFillMode, ALineEndsAtAPieceAndDoesNotJumpIt) {
  GameDriver game;
  game.Start(Mode::ArrowFill, 1);
  // The block stands directly in front of the arrow at {3, 3}. If the line could jump it, {5, 3}
  // would be filled as well.
  game.Fill([](GridPosition cell) { return cell == GridPosition{4, 3}; });
  DropTile(game, {3, 3});
  EXPECT_TRUE(GoesOn(game));
  EXPECT_EQ(Occupied(game), (Cells{{3, 3}, {4, 3}}));
}

TEST(ArrowFillMode, NoDropIsTakenUntilTheChainHasEnded) {
  GameDriver game;
  game.Start(Mode::ArrowFill, 5);
  DropTile(game, kChainStart);
  for (const auto& [cell, wait] : TheChain()) {
    // Stops one step short of the next block, when its cell is still empty, so the refusal comes
    // from the running chain and not from an occupied cell. Watch then reports 10 ms because its
    // clock starts anew with each call.
    game.Advance(wait - 10ms);
    ASSERT_FALSE(game.Drag(*game.Shapes().front(), cell));
    EXPECT_EQ(Watch(game, 10ms), (Firing{{cell, 10ms}}));
  }
  game.Advance(100ms);
  EXPECT_TRUE(game.Drag(*game.Shapes().front(), {4, 2}));
}

TEST(ArrowFillMode, AFullFieldWithAShapeLeftOverLosesAndSoDoesAGapWithNone) {
  GameDriver game;
  game.Start(Mode::ArrowFill, 1);
  game.Drag(*game.Deal({kThreeAcross, kSingleTile}).front(), {3, 3});
  // The chain takes 650 ms and ends 100 ms after its last block, which gives the 750 ms. The loss
  // follows 250 ms later.
  EXPECT_TRUE(OpensAfter(game, "lose panel", 750ms + 250ms + kPanelDelay));

  game.Tap("lose panel/restart");
  game.Settle();
  DropLastTile(game, {5, 5});
  // No arrow is covered at {5, 5}, so only the closing 100 ms come before the same 250 ms.
  EXPECT_TRUE(OpensAfter(game, "lose panel", 100ms + 250ms + kPanelDelay));
}

TEST(ArrowFillMode, ARestartEndsTheChainInAnyWaveAndArmsEveryArrowAgain) {
  GameDriver game;
  game.Start(Mode::ArrowFill, 5);
  // 100 ms is before the first block at 150 ms. 450 ms falls in the second wave, between its
  // blocks at 400 ms and 500 ms.
  for (const Duration into_the_chain : {100ms, 450ms}) {
    DropTile(game, kChainStart);
    game.Advance(into_the_chain);
    game.Tap("story bar/restart");
    EXPECT_THAT(Watch(game, 1s), ElementsAre());
  }
  DropTile(game, kChainStart);
  EXPECT_EQ(Watch(game, 1s), TheChain());
}

TEST(ArrowFillMode, TheArrowsOfTheLevelBeforeNoLongerFire) {
  GameDriver game;
  game.Start(Mode::ArrowFill, 1);
  game.board().LeaveGame();
  game.board().Game(Mode::ArrowFill, 5);
  // {3, 5} holds an arrow on level 1 but not on level 5, so a block appearing here could only come
  // from an arrow left over from the earlier game.
  ASSERT_TRUE(DropTile(game, {3, 5}));
  EXPECT_THAT(Watch(game, 1s), ElementsAre());
}

}  // namespace
}  // namespace tilegrove
