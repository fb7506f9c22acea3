/*
 * Checks the roulette from the draw to the payment: which prize a draw gives, how the wheel turns,
 * and that a spin is paid once even if the screen is left or the game quits. Spin fixes the draw
 * in advance; the tests then move the clock and read the wheel and the saved coins.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

constexpr const char* kSpin = "roulette screen/spin";

// From the roulette screen: the wheel has just begun to turn, on that draw of 1 to 100.
void Spin(GameDriver& game, int draw) {
  // The trial draw comes from a copy, so the game's own generator moves only through Below(2) and
  // stops where its next draw is the wanted one. A draw outside 1 to 100 would never end the loop.
  Random& random = game.runtime().host().random;
  while (Random(random).Range(1, 101) != draw) random.Below(2);
  game.Tap(kSpin);
  game.Tap("video/close");
}

float WheelAngle(const GameDriver& game) { return Shown(game, "roulette_wheel").rotation; }

std::string TextUnderThePointer(const GameDriver& game) {
  const Vec2 pointer = WorldToScreen(Shown(game, "roulette_pointer").World().position);
  const float hub_y = WorldToScreen(Shown(game, "roulette_wheel").World().position).y;
  // Searches the drawn items between the pointer and the hub, so the number seen on the wheel is
  // checked as well as its angle.
  for (const DisplayItem& item : game.runtime().Display()) {
    const auto* drawn = std::get_if<DrawnText>(&item.content);
    const bool between = item.centre.y > pointer.y && item.centre.y < hub_y;
    if (drawn != nullptr && between && std::abs(item.centre.x - pointer.x) < 1) return drawn->text;
  }
  return "";
}

class Roulette : public testing::Test {
 protected:
  Roulette() { game.Tap("main menu/roulette"); }

  GameDriver game{{.stored = {{"coins", 0}}}};
};

TEST_F(Roulette, EachDrawStopsOnItsPrizeAndPaysWhatThePointerShows) {
  struct Odds {
    int lowest_draw;
    int highest_draw;
    int prize;
    int angle;
  };
  for (const auto& [lowest, highest, prize, angle] :
       {Odds{1, 40, 5, 120}, Odds{41, 70, 10, 60}, Odds{71, 90, 25, 240}, Odds{91, 97, 50, 360},
        Odds{98, 99, 100, 300}, Odds{100, 100, 200, 180}}) {
    for (const int draw : {lowest, highest}) {
      SCOPED_TRACE(draw);
      const int before = game.hub().coins;
      Spin(game, draw);
      game.Advance(4.05s);
      EXPECT_EQ(game.Saved("coins"), std::to_string(before + prize));
      EXPECT_EQ(TextUnderThePointer(game), std::to_string(prize));
      // Six whole turns backwards, 2160 degrees, plus the prize's own angle: prize 5 ends at 120 -
      // 2160 = -2040.
      EXPECT_EQ(WheelAngle(game), static_cast<float>(angle - 2160));
      EXPECT_EQ(game.log.back(),
                "angle " + std::to_string(angle) + " - " + std::to_string(prize) + " stars");
    }
  }
}

TEST_F(Roulette, ASpinEasesThroughFourSecondsAndTheNextStartsWhereItStopped) {
  Spin(game, 10);
  EXPECT_EQ(game.sounds.back(), "wheel");
  game.Advance(1s);
  EXPECT_NEAR(WheelAngle(game), -2040 * 0.103516, 0.01);
  game.Advance(1s);
  EXPECT_NEAR(WheelAngle(game), -1020, 0.01);
  game.Advance(2s);
  EXPECT_FALSE(game.CanTap(kSpin));
  EXPECT_EQ(Shown(game, kSpin).Get<Sprite>()->color.a, 0.5F);
  EXPECT_EQ(game.Saved("coins"), "0");

  // At exactly four seconds nothing is paid yet; the next frame pays, however short.
  game.Frame(1ms);
  EXPECT_EQ(game.Saved("coins"), "5");
  EXPECT_EQ(game.sounds.back(), "bonus");
  EXPECT_EQ(Shown(game, kSpin).Get<Sprite>()->color.a, 1);
  Spin(game, 10);
  // The stop at -2040 is brought back to less than one turn: -2040 + 5 * 360 = -240.
  EXPECT_EQ(WheelAngle(game), -240);
}

TEST_F(Roulette, LeavingTheScreenOrQuittingMidSpinPaysExactlyOnce) {
  Spin(game, 100);
  game.Tap("roulette screen/back");
  game.Advance(5s);
  game.Relaunch();
  EXPECT_EQ(game.Saved("coins"), "200");

  game.Tap("main menu/roulette");
  Spin(game, 98);
  game.Advance(1s);
  game.Relaunch();
  game.Advance(5s);
  EXPECT_EQ(game.Saved("coins"), "300");
}

}  // namespace
}  // namespace tilegrove
