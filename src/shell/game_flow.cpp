// Into a game, its result panels, and the ways out: next, restart and close.
#include "core/board_manager.h"
#include "meta/dialog_manager.h"
#include "meta/localization_manager.h"
#include "shell/game_manager.h"
#include "shell/parking.h"

namespace tilegrove {

// The two panels exclude each other: classic gets the boosters, every other mode the in-game
// panel.
void GameManager::GameChallengeStart() const {
  PanelChallenge_UI->SetActive(false);
  ChallengesMap->position = kMapParked;
  Panel_inGame_UI->SetActive(game_mode_selected != Mode::Classic);
  Panel_Busters->SetActive(game_mode_selected == Mode::Classic);
  TxtModeName->text = LM->Texts().mode_names[Number(game_mode_selected)];
}

// The same start plays the next challenge after a win and the same one after a loss.
void GameManager::GameChallengeNext() {
  BtnMenuWinClose();
  GameChallengeRestart();
}

// Closes both the lose panel and the classic one, so the same restart serves either. The mode and
// difficulty selected before are used again.
void GameManager::GameChallengeRestart() {
  ResetScore();
  BtnMenuLoseClose();
  BtnMenuClassicClose();
  BM->Game(game_mode_selected, game_challenge_difficulty_selected);
}

void GameManager::GameChallengeClose() {
  // Classic is entered from the main menu and has no map to go back to, so it leaves by its own
  // path.
  if (game_mode_selected == Mode::Classic) return GameClassicClose();
  BM->LeaveGame();
  BtnMenuWinClose();
  BtnMenuLoseClose();
  PanelChallenge_UI->SetActive(true);
  ChallengesMap->position = kOnScreen;
  // The counters of several modes are hidden together, whichever was played, so this list must
  // grow with any new counter panel.
  for (SceneObject* panel :
       {Panel_inGame_UI, BM->Panel_counter_game_3, BM->Panel_target_game_4, BM->Panel_target_game_5,
        BM->Panel_target_game_9, BM->Panel_target_game_11}) {
    panel->SetActive(false);
  }
}

void GameManager::GameClassicClose() {
  BM->LeaveGame();
  BtnMenuClassicClose();
  BM->Panel_score_game_0->SetActive(false);
  MainMenuOpen();
  Panel_Busters->SetActive(false);
  ResetScore();
}

void GameManager::BtnMenuWinOpen() const {
  AudioLevelComplete();
  PanelMenuWin->SetActive(true);
  // The index counts from 0: in a slot of five challenges, index 4 gives 4 + 1 == 5, the slot ends
  // and no next one is offered. An advert follows at that point, except in PictureAssembly.
  const bool slot_ends = game_challenge_selected + 1 == CurrentSlotProgress().challenges.size();
  BtnNextLevel.OfferNext(!slot_ends);
  if (slot_ends && game_mode_selected != Mode::PictureAssembly) ShowInterstitial();
}

void GameManager::BtnMenuWinClose() const {
  PanelMenuWin->SetActive(false);
  // In PictureAssembly, closing the win panel leads to the end dialog once the first challenge is
  // marked as done. The type is set first, because StartDialog takes no argument to tell it which
  // dialog is meant.
  if (game_mode_selected == Mode::PictureAssembly && CurrentSlotProgress().challenges.front()) {
    DM->DialogType = dialogType::end;
    DM->StartDialog();
  }
}

void GameManager::BtnMenuClassicOpen() const {
  PanelClassicFinish->SetActive(true);
  // Shown anew with each result, since ShowADV hides it when the doubling is asked for.
  BtnAdsClassic->SetActive(true);
}

void GameManager::TowerPartSelected(std::size_t index) {
  Game_Background->image = Backgrounds.tower;
  // The index is stored before the progress is looked up, because SelectedTowerProgress takes no
  // argument and depends on the selection. If the top is already done, the part screen stays where
  // it is and no game starts.
  tower_part_selected = index;
  if (SelectedTowerProgress().IsTopDone()) return;
  PanelTowerParts->position = kParkedAboveLeft;
  BM->Game_4();
}

void GameManager::TowerChallengeStart() const {
  Panel_inTowerGame_UI->SetActive(true);
  Panel_Busters->SetActive(true);
}

void GameManager::TowerChallengeRestart() {
  ResetScore();
  BtnTowerMenuWinClose();
  BtnTowerMenuLoseClose();
  BM->Game_4();
}

// Unlike TowerChallengeRestart, this keeps the score and goes on with the lost tower instead of
// starting a new one.
void GameManager::TowerChallengeRestartAds() const {
  BtnTowerMenuLoseClose();
  BM->ContinueLostTower();
}

void GameManager::TowerChallengeClose() const {
  BM->LeaveGame();
  BtnTowerMenuWinClose();
  BtnTowerMenuLoseClose();
  TowerPartsMenuOpen();
  for (SceneObject* panel : {Panel_inTowerGame_UI, Panel_Busters, BM->Panel_target_game_4}) {
    panel->SetActive(false);
  }
}

void GameManager::BtnTowerMenuWinOpen() const {
  AudioLevelComplete();
  PanelTowerMenuWin->SetActive(true);
  // A next level is offered as long as the top of the selected tower is not done.
  BtnNextLevelTower.OfferNext(!SelectedTowerProgress().IsTopDone());
}

}  // namespace tilegrove
