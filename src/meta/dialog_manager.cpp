/*
 * Shows the game intro, the story intros and the level dialogs, and stores a flag for each so that
 * it does not open by itself again. A level dialog passes from the choice of type, through the
 * check of its flag, to a walk over its phrases, and closing it sets and saves the flag. Opening
 * and closing dialogs share one panel and one cursor, and `DialogType` tells which list and flags
 * are meant. Story intros keep a cursor of their own.
 */
#include "meta/dialog_manager.h"

#include "core/board_manager.h"
#include "meta/hint.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr const char* kGameIntroKey = "game_intro";
constexpr const char* kStoryIntroPrefix = "story_intro_";

// The dialog's index completes the key, so the opening dialog of level 3 is saved as
// "dialog_begin_3". Loading uses the same prefixes, so changing one loses the flags already saved.
std::string KeyPrefix(dialogType type) {
  return type == dialogType::begin ? "dialog_begin_" : "dialog_end_";
}

}  // namespace

void DialogManager::SetDialogIndex(std::size_t index) {
  // The press may not have opened the level.
  if (!GM->PanelChallenge_UI->IsActive()) return;
  dialogIndex = index;
  // The game may have ended before its last phrase, and a won mosaic cannot be played again.
  const bool end_is_due =
      GM->SelectedLevelProgress().IsFinalSlotWon() && !dialogsEndCompleted[index];
  // If no end dialog is due, the opening one is chosen even if it was seen; `StartDialog` then
  // drops it.
  DialogType = end_is_due ? dialogType::end : dialogType::begin;
  StartDialog();
}

void DialogManager::StartDialog() {
  if (CompletedOfType()[dialogIndex]) return;
  // The mode buttons stay hidden until `DialogClose` shows them again.
  ShowModeButtons(false);
  OpenDialog();
}

void DialogManager::Btn_Dialog_Open() {
  // A dialog asked for again skips the check of its flag: the end dialog if it has been seen,
  // otherwise the opening one.
  DialogType = dialogsEndCompleted[dialogIndex] ? dialogType::end : dialogType::begin;
  OpenDialog();
}

void DialogManager::NextDialog() {
  GM->AudioPaging();
  // The cursor counts the phrases already shown. With two phrases, opening shows the first and
  // leaves 1, the next press shows the second and leaves 2, and the third press closes. An empty
  // list closes at once.
  if (currentDialogPhraseIndex == phrases_->size()) return DialogSkip();
  ShowPhrase((*phrases_)[currentDialogPhraseIndex++]);
}

void DialogManager::DialogSkip() {
  if (DialogType == dialogType::end) GM->BM->hint->GetHint(HintId::LevelFinished);
  DialogClose();
}

void DialogManager::StartStoryIntro(std::size_t index) {
  if (storyIntroCompleted[index]) return;
  storyIndex = index;
  // Points into the current language's texts, so an intro already open keeps its language if the
  // player switches.
  pages_ = &Texts().StoryIntro[index];
  currentStoryIndex = 0;
  TxtStory->text = pages_->front();
  PanelStory->SetActive(true);
}

void DialogManager::NextStory() {
  GM->AudioPaging();
  // Here the cursor is the page on the screen, not the next one, so it moves before the
  // comparison: with two pages, the second press makes it 2 and closes.
  if (++currentStoryIndex == pages_->size()) return StoryClose();
  TxtStory->text = (*pages_)[currentStoryIndex];
}

void DialogManager::StoryClose() {
  storyIntroCompleted[storyIndex] = true;
  PanelStory->SetActive(false);
  GM->SaveData(kStoryIntroPrefix + std::to_string(storyIndex), true);
}

void DialogManager::LoadData() {
  const Preferences& preferences = runtime().host().preferences;
  preferences.LoadFlags(KeyPrefix(dialogType::begin), dialogsBeginCompleted);
  preferences.LoadFlags(KeyPrefix(dialogType::end), dialogsEndCompleted);
  preferences.LoadFlags(kStoryIntroPrefix, storyIntroCompleted);
  if (!preferences.GetFlag(kGameIntroKey).value_or(false)) StartGameIntro();
}

void DialogManager::StartGameIntro() const {
  GM->BtnGameIntroOpen();
  TxtGameIntro->text = Texts().GameIntro;
  // Saved on opening, so an intro left halfway does not return at the next start.
  GM->SaveData(kGameIntroKey, true);
}

const Translation& DialogManager::Texts() const { return GM->LM->Texts(); }

Flags& DialogManager::CompletedOfType() {
  return DialogType == dialogType::begin ? dialogsBeginCompleted : dialogsEndCompleted;
}

void DialogManager::OpenDialog() {
  const auto& dialogs = DialogType == dialogType::begin ? Texts().DialogsBegin : Texts().DialogsEnd;
  phrases_ = &dialogs[dialogIndex];
  currentDialogPhraseIndex = 0;
  PanelDialogs->SetActive(true);
  NextDialog();
}

void DialogManager::ShowPhrase(const Phrase& phrase) const {
  // A phrase without a hero is narration and goes to the history box, so just one of the two boxes
  // is active.
  History->SetActive(!phrase.hero_num);
  Dialog->SetActive(phrase.hero_num.has_value());
  if (phrase.hero_num) {
    HeroIcon->image = HeroSprites[*phrase.hero_num];
    TxtHeroName->text = phrase.hero_name;
    TxtDialog->text = phrase.text;
  } else {
    TxtHistory->text = phrase.text;
  }
}

void DialogManager::DialogClose() {
  // Skipping counts as reading to the end, since both close here.
  CompletedOfType()[dialogIndex] = true;
  GM->SaveData(KeyPrefix(DialogType) + std::to_string(dialogIndex), true);
  PanelDialogs->SetActive(false);
  ShowModeButtons(true);
}

void DialogManager::ShowModeButtons(bool shown) const {
  for (const auto& button : GM->SelectedModeButtons().children()) button->SetActive(shown);
}

}  // namespace tilegrove
