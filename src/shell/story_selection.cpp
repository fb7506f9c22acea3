// Choosing a story part and level, and buying a level that is locked.
#include "core/board_manager.h"
#include "meta/hint.h"
#include "shell/game_manager.h"
#include "shell/parking.h"

namespace tilegrove {
namespace {

// Compares addresses, so exactly one child stays on. The index must name an existing child.
void ShowOnly(const SceneObject& parent, std::size_t index) {
  for (const auto& child : parent.children()) child->SetActive(child.get() == &parent.Child(index));
}

}  // namespace

void GameManager::GamePartSelected(std::size_t index) {
  game_part_selected = index;
  PanelGameLevels->position = kOnScreen;
  PanelGameParts->position = kParkedAbove;
  ShowOnly(LevelLists(), index);
}

// The index is stored before any return because SelectedLevelPrice, LevelUnlock and
// OpenSelectedLevel all read it later.
void GameManager::GameLevelSelected(std::size_t index) {
  game_level_selected = index;
  // Comes before the lock test, so even a level already bought stays shut: level 3 waits until the
  // mosaic of level 2 is won.
  if (CurrentProgressParts[game_part_selected].WaitsForMosaic(index)) return;
  if (index == 0 || UnlockLevels[game_part_selected].Levels[index]) return OpenSelectedLevel();
  PanelUnlockLevel->SetActive(true);
  TxtUnlockLevelCost->ShowNumber(SelectedLevelPrice());
}

// RemoveCoins both checks and pays. If it refuses, the unlock panel stays open behind the hint. A
// bought level is not entered here; the player taps it again.
void GameManager::LevelUnlock() {
  if (!RemoveCoins(SelectedLevelPrice())) return BM->hint->GetHint(HintId::NotEnoughCoins);
  MarkSelectedLevelUnlocked();
  PanelLevelUnlockClose();
}

void GameManager::PanelLevelUnlockClose() const {
  PanelUnlockLevel->SetActive(false);
  TxtUnlockLevelCost->text.clear();
}

SceneObject& GameManager::SelectedModeButtons() const {
  return ChallengesMap->Child(game_part_selected).Child(0).Child(game_level_selected).Child(0);
}

SceneObject& GameManager::LevelButton(std::size_t part, std::size_t level) const {
  return LevelLists().Child(part).Child(level);
}

int GameManager::SelectedLevelPrice() const {
  return UnlockLevelsCost[game_part_selected].LevelsCost[game_level_selected];
}

// Narrows the map twice, to the part and then to the level inside it. The title is copied from the
// level's button, so list and map cannot disagree.
void GameManager::OpenSelectedLevel() const {
  ShowOnly(*ChallengesMap, game_part_selected);
  ShowOnly(ChallengesMap->Child(game_part_selected).Child(0), game_level_selected);
  PanelGameLevels->position = kParkedRight;
  ChallengesMap->position = kOnScreen;
  PanelChallenge_UI->SetActive(true);
  const SceneObject& button = LevelButton(game_part_selected, game_level_selected);
  TxtMapLevelName->text = button.Find("txt_level_title")->Get<Label>()->text;
}

}  // namespace tilegrove
