// The prize wheel, spun for a video.
#include "setup/blueprint.h"
#include "shell/parking.h"

namespace tilegrove {

// hub.RS must be set already, since the wheel, its labels and its button are all stored in it.
void BuildRouletteScreen(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  RouletteScript& roulette = *hub.RS;
  const Kit& kit = plan.kit;
  SceneObject& screen = kit.Screen("roulette screen", kParkedAboveRight);
  kit.Header(screen, text::kRouletteTitle, Call(hub, &GameManager::BtnRouletteClose));
  hub.TxtCoinsInRoulette = &kit.Counter(screen, "coin", {0, 820}, {340, 100});

  roulette.rouletteBonus = plan.content.prices.roulette_prizes;
  roulette.Circle = &kit.Picture(screen, "roulette_wheel", {0, 170}, 1.08F).object();
  for (std::size_t prize = 0; prize < RouletteScript::kPrizes; ++prize) {
    SceneObject& sector = roulette.Circle->AddChild("sector");
    // The sector is turned back by the angle at which the wheel rests for its prize, so the two
    // cancel out. With a resting angle of 90 the sector has -90, and once the wheel stands at 90
    // the prize is upright under the pointer.
    sector.rotation = -RouletteScript::RestingAngle(prize);
    roulette.txt_rouletteBonus[prize] =
        &Kit::Figure(sector, {.at = {0, 310}, .size = {240, 110}, .font_size = 84});
    kit.Picture(sector, "coin", {0, 200}, 0.9F);
  }
  kit.Picture(screen, "roulette_pointer", {0, 650});

  // Pale, because the button is translucent during a spin and its dark label must stay readable.
  SceneObject& sign = kit.Frame(screen, kParchment, {0, -630}, {860, 440}).object();
  kit.Text(sign, {.at = {0, 112}, .size = {700, 140}, .font_size = 44, .color = kInk},
           text::kRouletteNote);
  // The button asks for a video and does not turn the wheel. The turn comes from
  // GameManager::ResultADV, once the video has earned its reward.
  roulette.TurnButton =
      &kit.Wide(sign, {"spin",
                       kPrimary,
                       {0, -80},
                       "icon_video",
                       text::kSpin,
                       Call(hub, &GameManager::ShowADV, AdvertReward::RouletteSpin),
                       {620, 180}});
  hub.PanelRoulette = &screen;
}

}  // namespace tilegrove
