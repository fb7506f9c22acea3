/*
 * Follows a lost game through its payout. After the loss the panel opens at 1 s, the coins are
 * saved at 1.5 s and the best score at 2.5 s. Tests either stop at these moments, let everything
 * settle, or leave in between, when whatever is still owed must be paid at once. ScoreSheet stands
 * in for the leaderboard and keeps each submitted score, so a repeated report shows up as an extra
 * entry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "core/classic_game.h"
#include "platform/services/games_service.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kPurse = ClassicGame::kPurse;

// Never calls the answers it is given, so the game has to get by without a reply. It must outlive
// the game that holds its address.
class ScoreSheet final : public GamesService {
 public:
  void IdentifyPlayer(Answer /*answer*/) override {}
  void Connect(bool /*with_debug_log*/) override {}
  void SignIn() override {}
  void OpenLeaderboard(const std::string& /*leaderboard*/) override {}
  void SubmitScore(std::int64_t score, const std::string& /*leaderboard*/,
                   Answer /*answer*/) override {
    scores.push_back(score);
  }

  std::vector<std::int64_t> scores;
};

std::string Tallies(const ClassicGame& game) {
  return game.hub().TxtScoreFinishCount->text + ":" + game.hub().TxtCoinFinishCount->text;
}

TEST(GameOver, ThePanelTheCoinsAndTheBestScoreEachComeAtTheirMoment) {
  ClassicGame game;
  game.LoseWith(2530);
  EXPECT_FALSE(game.HasDone(TaskSlot::ClassicScore));
  EXPECT_TRUE(OpensAfter(game, "finish panel", 1s));
  EXPECT_TRUE(game.HasDone(TaskSlot::ClassicScore));
  EXPECT_FALSE(game.CanTap("classic bar/restart"));

  game.Advance(499ms);
  // The coin text is still empty, so nothing follows the colon.
  EXPECT_EQ(Tallies(game), "2530:");
  EXPECT_EQ(game.SavedCoins(), kPurse);
  game.Advance(1ms);
  EXPECT_EQ(game.SavedCoins(), kPurse + 253);

  game.Advance(999ms);
  EXPECT_EQ(game.Saved("player_score"), "");
  game.Advance(1ms);
  EXPECT_EQ(game.Saved("player_score"), "2530");
}

TEST(GameOver, TheScoreCountsDownAsTheCoinsCountUpInTenTicks) {
  const std::map<int, std::string> counts = {
      {253, "228:2 203:4 178:6 153:8 128:10 103:13 78:16 53:19 28:22 0:25 "},
      {7, "7:0 7:0 7:0 7:0 7:0 7:0 7:0 7:0 7:0 0:1 "}};
  for (const auto& [score, expected] : counts) {
    ClassicGame game;
    game.LoseWith(score);
    // The first tick is due 1500 ms after the loss, so each step of the loop ends on one.
    game.Advance(1400ms);
    std::string shown;
    for (int tick = 0; tick < 10; ++tick) {
      game.Advance(100ms);
      shown += Tallies(game) + " ";
    }
    EXPECT_EQ(shown, expected);
  }
}

TEST(GameOver, PaysATenthOfTheScoreWithHalvesGoingToTheEvenNumber) {
  ClassicGame game;
  // 5, 15, 25 and 35 are the halves: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4.
  for (const auto& [score, coins] :
       {std::pair{5, 0}, {15, 2}, {24, 2}, {25, 2}, {26, 3}, {35, 4}}) {
    const int before = game.SavedCoins();
    game.LoseWith(score);
    game.Settle();
    EXPECT_EQ(game.SavedCoins() - before, coins) << score;
    game.Tap("finish panel/restart");
  }
}

TEST(GameOver, CoinsStopAtTheLargestNumber) {
  constexpr int kMost = std::numeric_limits<int>::max();
  // A purse given here stands, since WithPurse adds its own only where none is stored. The reward
  // of 10 would overshoot by 7.
  ClassicGame game({.stored = {{"coins", kMost - 3}}});
  game.LoseWith(100);
  game.Settle();
  EXPECT_EQ(game.SavedCoins(), kMost);
}

TEST(GameOver, AScoreAtLeastAsGoodAsTheBestIsReportedAndOutlastsTheLaunch) {
  ScoreSheet sheet;
  ClassicGame game({.games = &sheet});
  for (const auto& [score, best] : {std::pair{40, "40"}, {39, "40"}, {40, "40"}, {41, "41"}}) {
    game.LoseWith(score);
    game.Settle();
    // A new launch has only the store to read the best score from.
    game.Relaunch();
    game.Start(Mode::Classic);
    EXPECT_EQ(game.board().TxtBestScore->text, best);
  }
  EXPECT_THAT(sheet.scores, ElementsAre(40, 40, 41));
}

TEST(GameOver, TheFirstOutcomeStands) {
  ScoreSheet sheet;
  ClassicGame game({.games = &sheet});
  game.LoseWith(200);
  // Four times 900 ms outlast the whole payout, so each further outcome falls into a different
  // part of it.
  for (int again = 0; again < 4; ++again) {
    game.board().ConditionLose();
    EXPECT_FALSE(game.board().ConditionWin());
    game.Advance(900ms);
  }
  EXPECT_FALSE(game.Shows("win panel"));
  EXPECT_EQ(game.SavedCoins(), kPurse + 20);
  EXPECT_THAT(sheet.scores, ElementsAre(200));
}

TEST(GameOver, AGameLeftBeforeItIsLostPaysNothing) {
  ScoreSheet sheet;
  ClassicGame game({.games = &sheet});
  // Ends before the loss delay has run, so no loss has been declared yet.
  game.DropIntoDeadEnd(200);
  game.Tap("classic bar/close");
  game.Advance(4s);
  game.Relaunch();
  EXPECT_EQ(game.SavedCoins(), kPurse);
  EXPECT_THAT(sheet.scores, IsEmpty());
}

// By that button of the bar or of the panel, or by closing the window.
class LeavingALostGame : public testing::TestWithParam<std::string> {};

TEST_P(LeavingALostGame, PaysEverythingExactlyOnceAndNoPanelFollows) {
  // Before the panel opens, before the coins are saved, while they are counted, and after
  // everything is done.
  for (const Duration after : {0ms, 1200ms, 1900ms, 3000ms}) {
    SCOPED_TRACE(after.count());
    ScoreSheet sheet;
    ClassicGame game({.games = &sheet});
    game.LoseWith(2000);
    game.Advance(after);
    if (GetParam() == "window") {
      game.Relaunch();
    } else {
      // The panel opens at 1 s and covers the bar, so the button must be sought on whichever is on
      // top.
      game.Tap((after < 1s ? "classic bar/" : "finish panel/") + GetParam());
    }
    // Once straight after leaving and once 3 s later, when a payout still waiting would have come
    // a second time.
    for (const Duration later : {0s, 3s}) {
      game.Advance(later);
      EXPECT_EQ(game.SavedCoins(), kPurse + 200);
      EXPECT_EQ(game.Saved("player_score"), "2000");
      EXPECT_THAT(sheet.scores, ElementsAre(2000));
      EXPECT_TRUE(game.HasDone(TaskSlot::ClassicScore));
      EXPECT_FALSE(game.Shows("finish panel"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GameOver, LeavingALostGame, testing::Values("restart", "close", "window"),
                         [](const auto& way) { return way.param; });

}  // namespace
}  // namespace tilegrove
