/*
 * Plays through the shell to check the achievements panel: a finished mosaic has to light its
 * medal and the badge in the main menu, and both arrows have to lead round the pages. Both tests
 * read a page through Medals, which turns its icons into one string to compare.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;

// `#` for an icon in full colour, `.` for a silhouette.
std::string Medals(const GameDriver& game, std::string_view page) {
  std::string medals;
  for (const auto& medal : Shown(game, page).children()) {
    const Color color = medal->Child(0).Get<Sprite>()->color;
    // An icon in another tint adds no character, so the string comes out short and the comparison
    // fails.
    if (color == Color{1, 1, 1, 1}) medals += '#';
    if (color == Color{0, 0, 0, 0.5F}) medals += '.';
  }
  return medals;
}

TEST(Achievements, AMosaicEarnsItsMedalWithAHintAndABadgeEachTime) {
  GameDriver game({.stored = StoreBeforeMosaic(2)});
  PlayMosaic(game, 2);
  EXPECT_THAT(Hints(game), Contains(TextOf(HintId::AchievementGained)));
  // The wait lets the hints of the first win go, so the exact match below holds for the replay
  // alone.
  game.Advance(3s);
  game.hub().GameChallengeNext();
  AssembleMosaic(game);
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::AchievementGained)));
  for (const char* button :
       {"win panel/close", "map bar/back", "story levels/back", "story parts/back"})
    game.Tap(button);

  EXPECT_TRUE(game.Shows("main menu/achievements/badge"));
  game.Tap("main menu/achievements");
  EXPECT_FALSE(game.Shows("main menu/achievements/badge"));
  EXPECT_EQ(Medals(game, "achievement_page"), "..#.......");
}

TEST(Achievements, BothArrowsGoRoundTheTwoPages) {
  GameDriver game(
      {.stored = {{"save_data_ach",
                   R"({"achCompletedPage_1":[true],"achCompletedPage_2":[false,true]})"}}});
  game.Tap("main menu/achievements");
  // Two taps on one arrow lead from the first page to the second and back, so each arrow has to
  // wrap round once.
  for (const char* arrow : {"achievements panel/next", "achievements panel/previous"}) {
    EXPECT_EQ(Medals(game, "achievement_page"), "#.........");
    EXPECT_THAT(TextsIn(game, "achievements panel"), Contains(English().achievement_pages[0]));
    EXPECT_FALSE(game.Shows("event_page"));
    game.Tap(arrow);
    EXPECT_EQ(Medals(game, "event_page"), ".#...");
    EXPECT_THAT(TextsIn(game, "achievements panel"), Contains(English().achievement_pages[1]));
    EXPECT_FALSE(game.Shows("achievement_page"));
    game.Tap(arrow);
  }
  EXPECT_TRUE(game.Shows("achievement_page"));
}

}  // namespace
}  // namespace tilegrove
