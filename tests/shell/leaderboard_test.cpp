/*
 * Plays classic games and submits scores directly, then reads the leaderboard panel to see what
 * was kept, in which order, and under which leaderboard.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "platform/services/local_games_service.h"
#include "setup/content/text_ids.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;

// Without the title: each rank, then its score.
Strings Listed(GameDriver& game) {
  game.Tap("main menu/leaderboard");
  Strings texts = TextsIn(game, "leaderboard panel");
  game.Tap("leaderboard panel/close");
  std::erase(texts, English().Text(text::kLeaderboardTitle));
  return texts;
}

TEST(Leaderboard, EachNewBestIsListedHighestFirstAcrossARestart) {
  GameDriver game;
  EXPECT_THAT(Listed(game), ElementsAre(English().Text(text::kLeaderboardEmpty)));
  // 100 comes after 120 and is no new best, so it does not reach the list, which ends up as 120
  // and 90.
  for (const int score : {90, 120, 100}) PlayClassic(game, score);
  game.Advance(0.1s);
  EXPECT_THAT(game.log, IsSupersetOf({"Authentication successful!", "Reported score successfully",
                                      "New Score:120"}));
  game.Relaunch();
  EXPECT_THAT(Listed(game), ElementsAre("1", "120", "2", "90"));
}

TEST(Leaderboard, OnlyTheBestAreKeptAndEachLeaderboardHasItsOwn) {
  GameDriver game;
  auto& service = *game.Find("games service")->Get<LocalGamesService>();
  int answers = 0;
  const auto count = [&answers](bool success) { answers += success ? 1 : 0; };
  for (const int score : {5, 30, 10, 90, 70, 20, 80, 40, 60, 50})
    service.SubmitScore(score, "classic", count);
  service.SubmitScore(1000, "other", count);
  EXPECT_EQ(answers, 0) << "answers come from the main loop, not from within the call";
  game.Frame(1ms);
  // Ten scores for classic and one for other make 11 answers, all delivered in this one frame.
  EXPECT_EQ(answers, 11);
  EXPECT_THAT(service.BestScores("other"), ElementsAre(1000));
  // Eight places are kept: 10 and 5 fall off the end, and the 1000 of the other leaderboard does
  // not show up.
  EXPECT_THAT(Listed(game), ElementsAre("1", "90", "2", "80", "3", "70", "4", "60", "5", "50", "6",
                                        "40", "7", "30", "8", "20"));
}

}  // namespace
}  // namespace tilegrove
