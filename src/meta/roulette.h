// The prize wheel. The prize is drawn first; the wheel then turns so as to stop on it.
#pragma once

#include <array>
#include <optional>

#include "platform/scene/widgets.h"

namespace tilegrove {

class GameManager;

class RouletteScript final : public Component {
 public:
  static constexpr std::size_t kPrizes = 6;

  // The wheel's rotation, in degrees, at which a prize is under the pointer.
  static float RestingAngle(std::size_t prize);

  using Component::Component;

  void TurnWheel();

  GameManager* GM = nullptr;
  std::array<int, kPrizes> rouletteBonus{};  // Likeliest first.
  std::array<Label*, kPrizes> txt_rouletteBonus{};
  Button* TurnButton = nullptr;
  SceneObject* Circle = nullptr;

 private:
  void Start() override { SetBonusText(); }
  // The video has been watched, so a spin cut short still pays.
  void OnSceneClosing() override { GiveAwardByAngle(); }
  void SetBonusText() const;
  void GiveAwardByAngle();
  Routine Spin(float final_angle);

  std::optional<std::size_t> prize_due_;
};

}  // namespace tilegrove
