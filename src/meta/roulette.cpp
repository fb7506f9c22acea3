/*
 * Draws a prize, notes it as due and turns the wheel to that prize's angle over several frames.
 * The award is paid when the spin ends or when the scene closes, whichever comes first, and
 * `prize_due_` links the two paths.
 */
#include "meta/roulette.h"

#include <algorithm>

#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr Duration kSpinTime = 4s;
constexpr float kFullTurn = 360;
constexpr float kTurns = 6;  // The last one only as far as the prize.
constexpr float kDimmedAlpha = 0.5F;

struct Sector {
  int highest_draw;  // Of 1 to 100.
  float angle;
  const char* log_line;
};

// Must ascend and end at 100 for the search to find a sector for each draw. The chances are the
// gaps between bounds: 40, 30, 20, 7, 2 and 1 in 100. The order must match `rouletteBonus`.
constexpr std::array<Sector, RouletteScript::kPrizes> kSectors = {{
    {40, 120, "angle 120 - 5 stars"},
    {70, 60, "angle 60 - 10 stars"},
    {90, 240, "angle 240 - 25 stars"},
    {97, 360, "angle 360 - 50 stars"},
    {99, 300, "angle 300 - 100 stars"},
    {100, 180, "angle 180 - 200 stars"},
}};

// Runs from 0 to 1 with no speed at either end; halfway, 0.125 * (0.5 * -12 + 10) = 0.5.
float QuinticEase(float u) { return u * u * u * (u * (6 * u - 15) + 10); }

void SetUsable(Button& button, bool usable) {
  button.SetInteractable(usable);
  button.face().color.a = usable ? 1 : kDimmedAlpha;
}

}  // namespace

float RouletteScript::RestingAngle(std::size_t prize) { return kSectors.at(prize).angle; }

void RouletteScript::TurnWheel() {
  GM->AudioWheel();
  const int draw = runtime().host().random.Range(1, 101);
  // Finds the first bound not below the draw: 70 still falls in the second sector, 71 in the
  // third.
  const auto* const sector = std::ranges::lower_bound(kSectors, draw, {}, &Sector::highest_draw);
  runtime().host().debug_log(sector->log_line);
  prize_due_ = sector - kSectors.begin();
  // Whole turns do not change where the wheel rests: 240 - 2160 = -1920 looks the same as 240.
  Run(Spin(sector->angle - kTurns * kFullTurn));
}

void RouletteScript::SetBonusText() const {
  for (std::size_t i = 0; i < kPrizes; ++i) txt_rouletteBonus[i]->ShowNumber(rouletteBonus[i]);
}

void RouletteScript::GiveAwardByAngle() {
  // Emptied as it is read, so a prize cannot be paid twice.
  if (const auto prize = std::exchange(prize_due_, std::nullopt)) {
    GM->AddCoins(rouletteBonus[*prize]);
  }
}

Routine RouletteScript::Spin(float final_angle) {
  SetUsable(*TurnButton, false);
  // Drops the whole turns of earlier spins without a visible jump: -1920 becomes -120.
  const float start_angle = std::fmod(Circle->rotation, kFullTurn);
  for (Duration time{}; time <= kSpinTime; time += co_await NextFrame()) {
    const float eased = QuinticEase(Seconds(time) / Seconds(kSpinTime));
    Circle->rotation = std::lerp(start_angle, final_angle, eased);
  }
  // The last frame in the loop may fall short of the full time, so the exact angle is set here.
  Circle->rotation = final_angle;
  SetUsable(*TurnButton, true);
  GiveAwardByAngle();
}

}  // namespace tilegrove
