// A mode button of the challenge map. It shows how many of its slot's challenges are won, and takes
// no more presses once all are.
#pragma once

#include "platform/scene/animator.h"
#include "platform/scene/widgets.h"
#include "shell/progress.h"

namespace tilegrove {

class GameManager;

class ChallengeMode final : public Component {
 public:
  using Component::Component;

  // Must come before the start of the slot's game mode, which asks the hub for this button.
  void ChallengeModeChange();
  void challengeCompleted(std::size_t indexChallenge);
  // Plays the entrance of the current mode button's icon again.
  Routine animStart() const;

  GameManager* GM = nullptr;
  Button* btnMode = nullptr;
  Animator* anim = nullptr;
  SceneObject* maskArea = nullptr;
  Label* txt_challenge_progress = nullptr;
  int ChallengeCount = 0;

  // From its place in the map, once it has started.
  std::size_t part_index = 0;
  std::size_t level_index = 0;
  std::size_t mode_index = 0;

 private:
  void Start() override;
  Routine loaddata();
  void challengeProgressCalc();
  void setProgressVisual() const;

  int challenge_mode_progress = 0;
};

}  // namespace tilegrove
