// Explains each game mode on one page, the first time it is played.
#pragma once

#include <array>

#include "core/mode.h"
#include "platform/scene/widgets.h"
#include "shell/progress.h"

namespace tilegrove {

class GameManager;

class TutorialManager final : public Component {
 public:
  using Component::Component;

  // To be asked for right after the mode's start, since it holds that game still.
  void TutorialShow(Mode tutorialIndex);
  void TutorialClose() const;
  bool WasShown(Mode mode) const { return tutorialsCompleted[Number(mode)]; }

  GameManager* GM = nullptr;
  SceneObject* PanelTutorial = nullptr;
  Label* TxtTutorialName = nullptr;
  Label* TxtTutorialDescription = nullptr;
  Sprite* ImgTutorialDescription = nullptr;
  std::array<const Image*, kModeCount> TutorialSprites{};

 private:
  void Start() override;

  Flags tutorialsCompleted = Flags(kModeCount);
};

}  // namespace tilegrove
