// Tells the story: the game intro, the story intro, and the dialogs that open and close each story
// level. Each is shown once, unless the player asks for a dialog again.
#pragma once

#include <array>

#include "meta/translation.h"
#include "platform/scene/widgets.h"
#include "shell/progress.h"

namespace tilegrove {

class GameManager;

enum class dialogType { begin, end };

class DialogManager final : public Component {
 public:
  using Component::Component;

  // For a level's button, after the hub has selected that level.
  void SetDialogIndex(std::size_t index);
  void StartDialog();
  void Btn_Dialog_Open();
  void NextDialog();
  void DialogSkip();

  void StartStoryIntro(std::size_t index);
  void NextStory();
  void BtnStorySkip() { StoryClose(); }
  void StoryClose();

  GameManager* GM = nullptr;
  dialogType DialogType = dialogType::begin;

  Label* TxtGameIntro = nullptr;
  SceneObject* PanelDialogs = nullptr;
  SceneObject* History = nullptr;
  Label* TxtHistory = nullptr;
  SceneObject* Dialog = nullptr;
  Sprite* HeroIcon = nullptr;
  Label* TxtHeroName = nullptr;
  Label* TxtDialog = nullptr;
  std::array<const Image*, kHeroes> HeroSprites{};
  SceneObject* PanelStory = nullptr;
  Label* TxtStory = nullptr;

 private:
  void Start() override { LoadData(); }
  void LoadData();
  void StartGameIntro() const;
  const Translation& Texts() const;
  Flags& CompletedOfType();
  void OpenDialog();
  void ShowPhrase(const Phrase& phrase) const;
  void DialogClose();
  void ShowModeButtons(bool shown) const;

  Flags dialogsBeginCompleted = Flags(kStoryLevels);
  Flags dialogsEndCompleted = Flags(kStoryLevels);
  std::size_t dialogIndex = 0;
  const Phrases* phrases_ = nullptr;  // Of the open dialog.
  std::size_t currentDialogPhraseIndex = 0;

  Flags storyIntroCompleted = Flags(kStoryIntros);
  std::size_t storyIndex = 0;
  const Pages* pages_ = nullptr;  // Of the open story intro.
  std::size_t currentStoryIndex = 0;
};

}  // namespace tilegrove
