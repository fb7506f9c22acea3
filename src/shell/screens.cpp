// Moving between the menu screens.
#include "meta/achievements_manager.h"
#include "shell/game_manager.h"
#include "shell/leaderboard_manager.h"
#include "shell/parking.h"

namespace tilegrove {

void GameManager::MainMenuOpen() const { PanelMainMenu->position = kOnScreen; }

void GameManager::MainMenuClose() const { PanelMainMenu->position = kParkedLeft; }

// Also puts the story background up, which TowerPartsMenuOpen does not touch.
void GameManager::GamePartsMenuOpen() const {
  MainMenuClose();
  PanelGameParts->position = kOnScreen;
  Game_Background->image = Backgrounds.story;
}

void GameManager::GamePartsMenuClose_MainMenuOpen() const {
  MainMenuOpen();
  PanelGameParts->position = kParkedAbove;
}

void GameManager::GameLevelsClose_GamePartOpen() const {
  PanelGameParts->position = kOnScreen;
  PanelGameLevels->position = kParkedRight;
}

// Reverses the end of OpenSelectedLevel: the same three objects go back to where they were, so a
// change to one method needs its match in the other.
void GameManager::GameModesClose_GameLevelsOpen() const {
  PanelChallenge_UI->SetActive(false);
  ChallengesMap->position = kMapParked;
  PanelGameLevels->position = kOnScreen;
}

void GameManager::TowerPartsMenuOpen() const {
  MainMenuClose();
  PanelTowerParts->position = kOnScreen;
}

void GameManager::TowerPartsMenuClose_MainMenuOpen() const {
  MainMenuOpen();
  PanelTowerParts->position = kParkedFarAboveLeft;
}

// Parks the main menu in the very place the roulette returns to on closing, so the two swap.
// MainMenuOpen sets a fixed position and works from any parking place.
void GameManager::BtnRouletteOpen() const {
  PanelRoulette->position = kOnScreen;
  PanelMainMenu->position = kParkedAboveRight;
}

void GameManager::BtnRouletteClose() const {
  MainMenuOpen();
  PanelRoulette->position = kParkedAboveRight;
}

// Opening the panel counts as having seen the news, so the note goes off here and not on closing.
void GameManager::BtnAchievementsOpen() const {
  Panel_Achievements->SetActive(true);
  AM->note->SetActive(false);
}

void GameManager::Btn_Open_LeaderBoard() const { leaderboard->ShowLeaderboard(); }

}  // namespace tilegrove
