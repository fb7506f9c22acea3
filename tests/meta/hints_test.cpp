/*
 * Checks that two refused purchases in a row give two separate pop-ups, each with its own
 * lifetime.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Hints, EveryRefusalShowsItsOwnPopUpWhichBlocksNothingAndGoesByItself) {
  GameDriver game({.stored = {{"coins", 0}}});
  game.Start(Mode::Classic);
  game.Tap("booster 1");
  game.Advance(1s);
  game.Tap("booster 1");
  const std::string& text = TextOf(HintId::NotEnoughCoins);
  EXPECT_THAT(Hints(game), ElementsAre(text, text));
  const SceneObject& pop_ups = Shown(game, "hints");
  EXPECT_NE(pop_ups.Child(0).position, pop_ups.Child(1).position);
  EXPECT_TRUE(game.CanTap("classic bar/restart"));
  // After this the pop-ups are 3.5 and 2.5 seconds old: only the second is left, and one more
  // second ends it too.
  game.Advance(2.5s);
  EXPECT_THAT(Hints(game), ElementsAre(text));
  game.Advance(1s);
  EXPECT_THAT(Hints(game), IsEmpty());
}

}  // namespace
}  // namespace tilegrove
