/*
 * Shows a mode's page once, holding the shapes still from TutorialShow until TutorialClose. The
 * mode's number picks the text, the picture, the flag in memory and the saved key alike.
 */
#include "meta/tutorial_manager.h"

#include "core/board_manager.h"
#include "meta/localization_manager.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

// TutorialShow saves under this prefix and Start loads with it, so the two must stay the same.
constexpr const char* kKeyPrefix = "tutorial_";

}  // namespace

void TutorialManager::TutorialShow(Mode tutorialIndex) {
  // A locked mosaic or a finished tower has started no game, and its page waits for one.
  if (WasShown(tutorialIndex) || !GM->BM->IsGameOpen()) return;
  const std::size_t number = Number(tutorialIndex);
  const TutorialPage& page = GM->LM->Texts().Tutorials[number];
  GM->BM->canShapeMove = false;
  PanelTutorial->SetActive(true);
  TxtTutorialName->text = page.title;
  TxtTutorialDescription->text = page.description;
  ImgTutorialDescription->image = TutorialSprites[number];
  tutorialsCompleted[number] = true;
  GM->SaveData(kKeyPrefix + std::to_string(number), true);
}

void TutorialManager::TutorialClose() const {
  PanelTutorial->SetActive(false);
  GM->BM->canShapeMove = true;
  // This mode's ShapesGenerate does nothing until WasShown is true, so it has to be called again
  // here to start the pattern.
  if (GM->game_mode_selected == Mode::MemoryPattern) GM->BM->CurrentGameMode->ShapesGenerate();
}

void TutorialManager::Start() {
  runtime().host().preferences.LoadFlags(kKeyPrefix, tutorialsCompleted);
}

}  // namespace tilegrove
