/*
 * Clears lines through maggots and watches when the level is won. A column or row is filled up to
 * one gap and closed by a real drop, so each clear goes through the normal rules.
 */
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

TEST(MaggotMode, OnlyTheLastMaggotWinsAndAClearedOneFreesItsCell) {
  GameDriver game;
  game.Start(Mode::Maggot, 2);
  game.Tap("story bar/restart");  // The maggots of the game before do not count.
  ASSERT_EQ(Occupied(game), (Cells{{4, 2}, {4, 6}}));
  EXPECT_FALSE(DropTile(game, {4, 2}));

  // Column 2 passes through (4, 2) but not (4, 6), so one maggot is left and the game goes on.
  CompleteColumn(game, 2);
  EXPECT_TRUE(GoesOn(game));
  EXPECT_TRUE(DropTile(game, {4, 2}));

  CompleteColumn(game, 6);
  EXPECT_TRUE(OpensAfter(game, "win panel", kPanelDelay));
}

TEST(MaggotMode, AStrongMaggotLosesOneHealthToADropHoweverManyGroupsItCompletes) {
  GameDriver game;
  game.Start(Mode::Maggot, 12);
  EXPECT_EQ(PieceOn(game, {4, 4}), "maggot_2");

  CompleteTwoGroupsThroughTheCentre(game);
  EXPECT_TRUE(GoesOn(game));
  // Both groups of nine score in full although they share cells, and the dropped tile adds one:
  // 19.
  EXPECT_EQ(game.hub().Score, 2 * 9 + 1);
  EXPECT_EQ(Occupied(game), (Cells{{4, 4}}));
  EXPECT_EQ(PieceOn(game, {4, 4}), "maggot_1");

  CompleteRow(game, 4);
  EXPECT_TRUE(OpensAfter(game, "win panel", kPanelDelay));
}

}  // namespace
}  // namespace tilegrove
