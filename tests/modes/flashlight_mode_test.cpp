/*
 * Checks how flashlights change colour when a line or square through them is completed, and when
 * the colours win the game. A flashlight's piece name ends in its colour number, so the tests read
 * the progress from PieceOn and compare it with the icons of the objectives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;

TEST(FlashlightMode, AClearTurnsAFlashlightOnceScoresNothingAndWinsWithoutANewDeal) {
  GameDriver game;
  game.Start(Mode::Flashlight, 1);
  EXPECT_THAT(Icons(game, "colour objectives"), ElementsAre("flashlight_1"));
  EXPECT_EQ(PieceOn(game, {4, 4}), "flashlight_0");

  CompleteTwoGroupsThroughTheCentre(game);
  game.Drag(*game.Shapes().front(), {0, 0});
  EXPECT_EQ(Occupied(game), (Cells{{0, 0}, {4, 4}}));
  // Two completed groups share the centre, yet the colour moves by one step only, from 0 to 1, and
  // the flashlight stays in its cell.
  EXPECT_EQ(PieceOn(game, {4, 4}), "flashlight_1");
  EXPECT_EQ(game.hub().Score, 2);
  EXPECT_TRUE(OpensAfter(game, "win panel", 50ms + kPanelDelay));
  EXPECT_TRUE(game.Shapes().empty());
}

TEST(FlashlightMode, ColoursGoRoundPastTheTargetAndAllMustMatchAtOnce) {
  GameDriver game;
  game.Start(Mode::Flashlight, 2);
  game.Tap("story bar/restart");  // Nothing of the game before may be left.
  const auto colours = [&] { return Strings{PieceOn(game, {5, 2}), PieceOn(game, {5, 6})}; };

  CompleteRow(game, 5);
  EXPECT_TRUE(GoesOn(game));
  EXPECT_THAT(colours(), ElementsAre("flashlight_1", "flashlight_2"));
  CompleteRow(game, 5);
  EXPECT_TRUE(GoesOn(game));
  // The right flashlight matched its target 2 after the first clear and has now gone on to 0.
  // Column 6 takes it alone through 1 back to 2, while the left one keeps its 2.
  EXPECT_THAT(colours(), ElementsAre("flashlight_2", "flashlight_0"));
  EXPECT_FALSE(DropTile(game, {5, 6}));

  CompleteColumn(game, 6);
  EXPECT_TRUE(GoesOn(game));
  CompleteColumn(game, 6);
  EXPECT_TRUE(OpensAfter(game, "win panel", 50ms + kPanelDelay));
  EXPECT_THAT(Icons(game, "colour objectives"), ElementsAre("flashlight_2", "flashlight_2"));
}

}  // namespace
}  // namespace tilegrove
