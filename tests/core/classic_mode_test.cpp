/*
 * Plays classic mode at chosen scores and checks how the difficulty, the pool of shapes and the
 * danger cells follow. DealAt sets a score and asks for a fresh deal; Difficulty then reads the
 * mode's own counter, and Danger reads the look of the cells. Scores have to rise step by step
 * where danger cells are expected, because one appears only if the game is judged while the score
 * is within its step.
 */
#include "core/classic_mode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/classic_game.h"

namespace tilegrove {
namespace {

using testing::IsEmpty;

std::size_t Difficulty(const ClassicGame& game) {
  // The cast to a reference throws if the board runs another mode, rather than giving a wrong
  // number.
  return dynamic_cast<GameMode_Classic&>(*game.board().CurrentGameMode).current_difficulty;
}

Cells Danger(const ClassicGame& game) { return CellsShowing(game, "cell_danger"); }

// By the booster, which leaves the board and the score alone.
void DealAt(ClassicGame& game, int score) {
  game.SetScore(score);
  // Filled up before each deal, so that a loop of dozens of deals cannot run out of coins.
  game.hub().coins = ClassicGame::kPurse;
  game.board().Buster_1();
  game.Frame(50ms);
}

TEST(ClassicMode, TheBoardIsACheckerboardOfBoxesCentredAboveTheShapes) {
  const ClassicGame game;
  EXPECT_EQ(game.BoardDrawing(), Strings(9, "........."));
  // Five of the nine boxes are light, 45 cells; the loop below takes one cell from each of the
  // other four.
  EXPECT_EQ(CellsShowing(game, "cell_light").size(), 5 * 9);
  for (const GridPosition cell : Cells{{0, 3}, {3, 0}, {5, 8}, {6, 5}}) {
    EXPECT_EQ(game.LookOf(cell), "cell_dark");
  }
  EXPECT_LT(Length(game.CentreOf({0, 0}) - WorldToScreen({-4, -2.7692308F})), 0.01F);
  EXPECT_LT(Length(game.CentreOf({8, 8}) - WorldToScreen({4, 5.2307692F})), 0.01F);
}

TEST(ClassicMode, TheDifficultyStepsUpJustPastEachRoundScoreAndFiveStepsBringADangerCell) {
  const std::vector<int> thresholds = {50,  100, 150, 200,  250,  300,  450,  500,  550, 650,
                                       750, 800, 900, 1000, 1050, 1150, 1250, 1300, 1400};
  const std::map<int, GridPosition> dangers = {
      {250, {4, 4}}, {500, {1, 1}}, {750, {7, 7}}, {1000, {7, 1}}, {1250, {1, 7}}};
  ClassicGame game;
  Cells expected;
  for (std::size_t difficulty = 1; const int threshold : thresholds) {
    for (const int score : {threshold - 1, threshold, threshold + 1}) {
      // A score equal to the threshold is still on the old step: 50 gives difficulty 1, 51 gives
      // 2.
      if (score > threshold) ++difficulty;
      // True only on the third pass, when score - 1 is the threshold itself, so the lookup cannot
      // miss. Earlier danger cells stay, hence the list grows.
      if (dangers.contains(score - 1)) expected.push_back(dangers.at(threshold));
      DealAt(game, score);
      ASSERT_EQ(Difficulty(game), difficulty) << score;
      ASSERT_THAT(Danger(game), testing::UnorderedElementsAreArray(expected)) << score;
    }
  }
  game.Tap("classic bar/restart");
  EXPECT_EQ(Difficulty(game), 1);
  EXPECT_THAT(Danger(game), IsEmpty());
}

TEST(ClassicMode, EachDealIsFourDifferentShapesOfThePoolAndTheTenthPoolIsTheLast) {
  const std::vector<std::pair<int, std::vector<std::size_t>>> pools = {
      {0, {1, 2, 3, 4, 91, 94, 15, 30}},
      {51, {0, 1, 4, 5, 7, 92, 9, 11}},
      {501, {0, 2, 3, 6, 8, 93, 19, 21}},
      {551, {1, 2, 3, 4, 91, 94, 15, 32}},
      {1401, {1, 2, 3, 4, 91, 94, 15, 32}}};
  ClassicGame game;
  for (const auto& [score, pool] : pools) {
    std::set<Footprint> seen;
    // If the eight shapes are drawn evenly, one given shape stays unseen with a chance of only one
    // half to the fifteenth power.
    for (int deal = 0; deal < 15; ++deal) {
      DealAt(game, score);
      const std::vector<Footprint> dealt = Dealt(game);
      ASSERT_EQ(std::set(dealt.begin(), dealt.end()).size(), 4);
      seen.insert(dealt.begin(), dealt.end());
    }
    EXPECT_THAT(seen, testing::UnorderedElementsAreArray(Footprints(pool))) << score;
  }
}

TEST(ClassicMode, ADropsClearCountsTowardsTheDifficultyAtOnceButItsTilesOnlyLater) {
  ClassicGame game;
  game.SetScore(249);
  game.Drag(game.Deal(kSquare), {7, 7});
  // The square's tiles carry the score past 250, but the step was judged without them.
  EXPECT_THAT(Danger(game), IsEmpty());

  game.SetScore(249);
  CompleteRow(game, 0);
  EXPECT_EQ(Danger(game), (Cells{{4, 4}}));
}

TEST(ClassicMode, AScoreThatLeapsAStepSkipsItsDangerCell) {
  ClassicGame game;
  // The danger cell of 1000 belongs to scores from 1001 to 1050, and neither deal falls among
  // them.
  DealAt(game, 995);
  DealAt(game, 1051);
  EXPECT_THAT(Danger(game), IsEmpty());
}

TEST(ClassicMode, ADangerCellSwallowsTheTileJustLaidOnItKeepsItsLookAndSpoilsItsLines) {
  ClassicGame game;
  game.SetScore(251);
  ASSERT_TRUE(game.Drag(game.Deal(kThreeAcross), {4, 3}));
  game.Advance(1s);
  EXPECT_EQ(game.BoardDrawing()[4], "...#x#...");
  EXPECT_EQ(game.LookOf({4, 4}), "cell_danger");
  EXPECT_EQ(game.Score(), 254);
  // The swallowed tile breaks without a sound and still counts: 251 + 3 = 254.
  EXPECT_EQ(game.sounds, Strings{"put_block"});

  EXPECT_FALSE(DropTile(game, {4, 4}));
  CompleteRow(game, 4);
  EXPECT_EQ(game.BoardDrawing()[4], "####x####");
  EXPECT_EQ(game.LookOf({4, 4}), "cell_danger");
}

}  // namespace
}  // namespace tilegrove
