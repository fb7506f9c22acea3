/*
 * Plays whole games with a simulated line player: careless play must lose, and careful play must
 * then win within a few restarts. The classic game has no win, so there the test checks how it
 * ends and that its score is stored.
 */
#include <gtest/gtest.h>

#include "players/line_player.h"

namespace tilegrove {
namespace {

using Style = LinePlayer::Style;

constexpr int kMostTries = 5;  // The deals are random, and some cannot be laid.

TEST(LineModesInPlay, CarelessPlayLosesAndCarefulPlayWins) {
  for (const Mode mode :
       {Mode::Maggot, Mode::Tower, Mode::TileCounter, Mode::Butterfly, Mode::Flashlight}) {
    SCOPED_TRACE(Number(mode));
    // The tower has win and lose panels of its own, told apart by this prefix.
    const std::string prefix = mode == Mode::Tower ? "tower " : "";
    GameDriver game;
    LinePlayer player(game);
    game.Start(mode, 3);
    player.PlayOut(Style::Careless);
    ASSERT_TRUE(game.Shows(prefix + "lose panel"));

    // Ends at the first win or after the fifth loss; the check below tells the two apart.
    for (int tries = 0; tries < kMostTries && game.Shows(prefix + "lose panel"); ++tries) {
      game.Tap(prefix + "lose panel/restart");
      player.PlayOut(Style::Careful);
    }
    EXPECT_TRUE(game.Shows(prefix + "win panel"));
  }
}

TEST(LineModesInPlay, AClassicGameEndsWhenNothingFitsAndItsScoreIsKept) {
  GameDriver game;
  game.Start(Mode::Classic);
  LinePlayer(game).PlayOut(Style::Careless);
  EXPECT_TRUE(game.Shows("finish panel"));
  EXPECT_GT(game.hub().Score, 0);
  EXPECT_EQ(game.Saved("player_score"), std::to_string(game.hub().Score));
}

}  // namespace
}  // namespace tilegrove
