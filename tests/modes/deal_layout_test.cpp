/*
 * Checks where a deal's shapes are placed, when they appear, and which shapes a random deal draws.
 * SlotsTaken turns positions into whole numbers that can be compared exactly, and DealAgain
 * replaces the deal of a running game, so a test can change the pool or repeat the draw without
 * starting over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::IsEmpty;

// In tenths of a unit from the shapes panel.
using Slots = std::vector<std::pair<long, long>>;

Slots SlotsTaken(const GameDriver& game) {
  Slots slots;
  for (const Shape* shape : game.Shapes()) {
    // Rounding to tenths keeps floating-point noise out of the comparison: a shape at x = -3.6
    // gives -36.
    const Vec2 tenths = shape->object().position * 10;
    slots.emplace_back(std::lround(tenths.x), std::lround(tenths.y));
  }
  return slots;
}

void DealAgain(GameDriver& game) {
  // The old shapes have to go first, or they would be counted with the new deal. The 50 ms are the
  // wait that a deal needs before its shapes appear.
  game.board().PanelShapes->DestroyChildren();
  game.board().CurrentGameMode->ShapesGenerate();
  game.Advance(50ms);
}

TEST(DealLayout, EachModeLaysOutItsDealInItsOwnWayShortlyAfterTheStart) {
  // Rows of four lie 2.4 units apart here and rows of three 3 units. In wide and fixed the second
  // row differs only in its depth, 3 or 2 units below the first. The last layout puts four shapes
  // 2 units apart and starts its second row below the leftmost of them.
  const Slots four = {{-36, 0}, {-12, 0}, {12, 0}, {36, 0}};
  const Slots three = {{-30, 0}, {0, 0}, {30, 0}};
  const Slots wide = {{-30, 0}, {0, 0}, {30, 0}, {-30, -30}, {0, -30}, {30, -30}};
  const Slots fixed = {{-30, 0}, {0, 0}, {30, 0}, {-30, -20}, {0, -20}, {30, -20}};
  const Slots seven = {{-30, 0}, {-10, 0}, {10, 0}, {30, 0}, {-30, -30}, {-10, -30}, {10, -30}};
  struct Case {
    Mode mode;
    int difficulty;
    Slots slots;
    // Applies unless a case names its own time, as the memory pattern does with 4 s.
    Duration after = 50ms;
  };
  for (const Case& deal : std::vector<Case>{{Mode::Maggot, 1, four},
                                            {Mode::Tower, 1, four},
                                            {Mode::Butterfly, 1, four},
                                            {Mode::TileCounter, 1, three},
                                            {Mode::Flashlight, 1, three},
                                            {Mode::OutlineFill, 13, wide},
                                            {Mode::OutlineFill, 22, seven},
                                            {Mode::MemoryPattern, 14, seven, 4s},
                                            {Mode::PictureAssembly, 4, seven},
                                            {Mode::ArrowFill, 18, seven},
                                            {Mode::ArrowFill, 1, {{-30, 0}}},
                                            {Mode::WaterPath, 29, seven},
                                            {Mode::Mirror, 37, fixed},
                                            {Mode::SlidingBlocks, 3, fixed},
                                            {Mode::MazePath, 1, fixed}}) {
    SCOPED_TRACE(testing::Message() << "mode " << Number(deal.mode) << ", " << deal.difficulty);
    GameDriver game;
    game.Begin(deal.mode, deal.difficulty);
    // Looking 1 ms early and again on time pins the moment of the deal, not just its presence.
    game.Advance(deal.after - 1ms);
    EXPECT_THAT(game.Shapes(), IsEmpty());
    game.Advance(1ms);
    EXPECT_EQ(SlotsTaken(game), deal.slots);
  }
}

TEST(DealLayout, AShortPoolIsDealtAsFarAsItGoes) {
  struct Case {
    Mode mode;
    std::size_t pool;
    Slots slots;
  };
  // The tile counter draws with repeats, so a single shape in its pool still fills three places,
  // and only an empty pool deals nothing. The other modes here place no more shapes than the pool
  // holds. A lone shape goes to the left end in some of them and to the middle in the sliding
  // blocks and the maze.
  for (const Case& deal : std::vector<Case>{{Mode::Maggot, 2, {{-36, 0}, {-12, 0}}},
                                            {Mode::Tower, 1, {{-36, 0}}},
                                            {Mode::TileCounter, 1, {{-30, 0}, {0, 0}, {30, 0}}},
                                            {Mode::TileCounter, 0, {}},
                                            {Mode::Mirror, 1, {{-30, 0}}},
                                            {Mode::SlidingBlocks, 1, {{0, 0}}},
                                            {Mode::MazePath, 1, {{0, 0}}}}) {
    GameDriver game;
    game.Start(deal.mode);
    // The pool is cut after the start because starting is what loads it. DealAgain then draws from
    // the shortened one.
    game.board().CurrentGameMode->shapes_level.resize(deal.pool);
    DealAgain(game);
    EXPECT_EQ(SlotsTaken(game), deal.slots) << "mode " << Number(deal.mode);
  }
}

TEST(DealLayout, RandomDealsUseTheWholePoolAndOnlyTheDealOfThreeRepeatsAShape) {
  const std::vector<Footprint>& all = ShippedContent().shapes;
  struct Case {
    Mode mode;
    std::vector<Footprint> pool;
    bool repeats;
  };
  for (const Case& deal :
       std::vector<Case>{{Mode::Butterfly, Footprints({0, 2, 3, 6, 8, 93, 10, 12}), false},
                         {Mode::TileCounter, {all.begin(), all.begin() + 31}, true}}) {
    GameDriver game;
    game.Start(deal.mode, 3);
    std::set<Footprint> seen;
    bool repeated = false;
    for (int i = 0; i < 100; ++i) {
      DealAgain(game);
      const std::vector<Footprint> dealt = Dealt(game);
      // A set drops duplicates, so it is smaller than the deal exactly when a shape came twice.
      // One such deal in the hundred is enough.
      repeated = repeated || std::set(dealt.begin(), dealt.end()).size() < dealt.size();
      seen.insert(dealt.begin(), dealt.end());
    }
    // Equality works both ways: no shape of the pool stayed away, and none came from outside it.
    EXPECT_EQ(seen, std::set(deal.pool.begin(), deal.pool.end()));
    EXPECT_EQ(repeated, deal.repeats);
  }
}

}  // namespace
}  // namespace tilegrove
