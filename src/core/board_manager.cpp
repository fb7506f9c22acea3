/*
 * Starts a game in a chosen mode and clears the play area between games. Each start first leaves
 * the running game, which pays what its outcome still owes before anything on the board is
 * destroyed.
 */
#include "core/board_manager.h"

#include "meta/hint.h"
#include "shell/game_manager.h"

namespace tilegrove {

void BoardManager::Game(Mode mode, int indexDifficultyBegin) {
  if (mode == Mode::PictureAssembly && !GM->SelectedLevelProgress().IsFinalSlotOpen()) {
    return hint->GetHint(HintId::FinalSlotLocked);
  }
  if (mode == Mode::Tower && GM->SelectedTowerProgress().IsAllDone()) {
    return GM->TowerChallengeClose();
  }
  // The refusals above come first, so a refused start leaves the running game untouched.
  LeaveGame();
  state_ = State::Open;
  GameModes[Number(mode)]->StartMode(indexDifficultyBegin);
  CurrentGameMode = GameModes[Number(mode)];
}

void BoardManager::LeaveGame() {
  SettleOutcome();
  if (CurrentGameMode != nullptr) CurrentGameMode->StopMode();
  state_ = State::NoGame;
  cells = {};
  for (SceneObject* holder : {Board, BrokenPieces, PanelShapes, PanelShapesReserve}) {
    holder->DestroyChildren();
  }
  Board->SetActive(false);
  ResetBoosters();
}

}  // namespace tilegrove
