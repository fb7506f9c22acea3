#include <gtest/gtest.h>

#include "driver/game_driver.h"

namespace tilegrove {
namespace {

TEST(MaggotMode, ClearingTheLastMaggotWins) {
  GameDriver game;
  game.Start(Mode::Maggot, 1);
  game.FillRow(4, /*except=*/{0});
  game.Drag(game.Deal(kSingleTile), {4, 0});
  game.Advance(1.1s);
  EXPECT_TRUE(game.Shows("win panel"));
}

}  // namespace
}  // namespace tilegrove
