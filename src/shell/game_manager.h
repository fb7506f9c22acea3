// The hub: coins, score, progress, what is selected, and every screen and panel. Each group of
// operations below names the source file that holds it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/booster.h"
#include "core/mode.h"
#include "platform/scene/widgets.h"
#include "platform/services/adverts.h"
#include "shell/progress.h"

namespace tilegrove {

// Names are enough here, because the hub holds these types only by pointer; a source that calls
// through one includes its header, as story_selection.cpp does for the board.
class AchievementsManager;
class BoardManager;
class ChallengeMode;
class DialogManager;
class LeaderboardManager;
class LocalizationManager;
class RouletteScript;
class TaskManager;

// ShowADV and ResultADV both take one of these, and adv_index holds one between calls, starting at
// Coins.
enum class AdvertReward { Coins, ContinueTower, DoubleClassicCoins, RouletteSpin };

// Many operations take no argument and act on the current selection. The story part and level, or
// the tower part and level, must therefore be set before a call such as LevelUnlock or
// SelectedLevelProgress; otherwise it works on whatever was chosen last, or on index 0 at the
// start.
class GameManager final : public Component {
 public:
  // What the shop's gift and its video each pay.
  static constexpr int kShopCoins = 25;

  // A win panel shows next over a plain close button, or else close alone as its main button.
  struct WinButtons {
    SceneObject* next_and_close = nullptr;
    SceneObject* close_alone = nullptr;

    // Leaves exactly one of the two active, whatever was showing before. Both links must be set.
    // It can be const because it changes the linked objects and not the pointers.
    void OfferNext(bool offered) const {
      next_and_close->SetActive(offered);
      close_alone->SetActive(!offered);
    }
  };

  using Component::Component;

  // game_manager.cpp: coins, score, sound and the application.
  // Called once by the scene when the links are set, before any start step.
  void Create(const std::string& advert_application_key);
  void AddCoins(int count);
  // Refuses, and changes nothing, if the coins are short.
  bool RemoveCoins(int count);
  void AddScore(int amount);
  void ResetScore();
  // The type of the value picks the overload: true goes here, 1 goes to the int one. A std::size_t
  // matches neither exactly and makes the call ambiguous, so an index needs a cast to int first.
  void SaveData(const std::string& keyName, bool value) const;
  void SaveData(const std::string& keyName, int value) const;
  void AudioLevelComplete() const { Play(audio_level_complete); }
  void AudioBtnClick() const { Play(audio_button_click); }
  void AudioBusterUse() const { Play(audio_booster_use); }
  void AudioPaging() const { Play(audio_paging); }
  void AudioPutBlock() const { Play(audio_put_block); }
  void AudioDestroyBlock() const { Play(audio_destroy_block); }
  void AudioBonus() const { Play(audio_bonus); }
  void AudioWheel() const { Play(audio_wheel); }
  void Btn_Audio();
  void BtnShop_coins_tier_1() { AddCoins(kShopCoins); }
  void BtnRestart() const;
  void BtnQuit() const;

  // screens.cpp: moving between menus.
  void MainMenuOpen() const;
  void MainMenuClose() const;
  void GamePartsMenuOpen() const;
  void GamePartsMenuClose_MainMenuOpen() const;
  void GameLevelsClose_GamePartOpen() const;
  void GameModesClose_GameLevelsOpen() const;
  void TowerPartsMenuOpen() const;
  void TowerPartsMenuClose_MainMenuOpen() const;
  void BtnRouletteOpen() const;
  void BtnRouletteClose() const;
  // A panel opened this way is only switched on and no screen is parked for it, so closing it
  // needs no way back to a previous screen.
  void BtnShopOpen() const { Panel_Shop->SetActive(true); }
  void BtnShopClose() const { Panel_Shop->SetActive(false); }
  void BtnSettingsOpen() const { Panel_Settings->SetActive(true); }
  void BtnSettingsClose() const { Panel_Settings->SetActive(false); }
  void BtnAchievementsOpen() const;
  void BtnAchievementsClose() const { Panel_Achievements->SetActive(false); }
  void BtnMissionsOpen() const { Panel_Missions->SetActive(true); }
  void BtnMissionsClose() const { Panel_Missions->SetActive(false); }
  void BtnGameIntroOpen() const { Panel_GameIntro->SetActive(true); }
  void BtnGameIntroClose() const { Panel_GameIntro->SetActive(false); }
  void Btn_Open_LeaderBoard() const;

  // progress.cpp: loading, saving and showing progress.
  const ProgressModes& SelectedLevelProgress() const;
  // Joins the selected part and level with the slot index of CurrentChallengeMode, so that pointer
  // must be set and must belong to the selected level.
  const ProgressChallenges& CurrentSlotProgress() const;
  const TowerProgressLevels& SelectedTowerProgress() const;
  // Levels are indexed from 0 but numbered from 1 for the player: index 0 is level 1, index 34 is
  // level 35.
  int TowerLevelNumber() const { return static_cast<int>(tower_level_selected) + 1; }
  // Takes its place in the progress from the slot itself and not from the selection, unlike
  // MarkTowerLevelDone, which uses the selected part and level.
  void MarkChallengeWon(const ChallengeMode& slot, std::size_t challenge);
  void MarkTowerLevelDone();
  void getPartProgress() const;
  void TowerProgressCalc() const;
  void RemoveData() const;
  // For trying out the upper tower: these mark levels done without saving them.
  void TowerCompleteTestFew_1_30() { TowerCompleteTestRange(0, 30); }
  // The range is half open: 30 to 35 marks indexes 30 to 34, which TowerLevelNumber counts as
  // levels 31 to 35.
  void TowerCompleteTestFew_31_35() { TowerCompleteTestRange(30, 35); }
  void TowerCompleteTestFew_36_40() { TowerCompleteTestRange(35, 40); }
  // Marks indexes 40 to 44, that is levels 41 to 45 as the player counts them.
  void TowerCompleteTestFew_40_45() { TowerCompleteTestRange(40, 45); }
  // Takes an index and not a level number: 4 marks the fifth level.
  void TowerCompleteTestOne(std::size_t index) { TowerCompleteTestRange(index, index + 1); }

  // story_selection.cpp: choosing and unlocking story levels.
  void GamePartSelected(std::size_t index);
  void GameLevelSelected(std::size_t index);
  void LevelUnlock();
  void PanelLevelUnlockClose() const;
  // The object whose children are the mode buttons of the selected story level.
  SceneObject& SelectedModeButtons() const;

  // game_flow.cpp: into a game, its result panels, and out again.
  void GameChallengeStart() const;
  void GameChallengeNext();
  void GameChallengeRestart();
  void GameChallengeClose();
  void GameClassicClose();
  void BtnMenuWinOpen() const;
  void BtnMenuWinClose() const;
  void BtnMenuLoseOpen() const { PanelMenuLose->SetActive(true); }
  void BtnMenuLoseClose() const { PanelMenuLose->SetActive(false); }
  void BtnMenuClassicOpen() const;
  void BtnMenuClassicClose() const { PanelClassicFinish->SetActive(false); }
  void TowerPartSelected(std::size_t index);
  void TowerChallengeStart() const;
  // Next and restart are one operation, so what gets played cannot depend on which of the two was
  // called, only on the state TowerChallengeRestart finds.
  void TowerChallengeNext() { TowerChallengeRestart(); }
  void TowerChallengeRestart();
  void TowerChallengeRestartAds() const;
  void TowerChallengeClose() const;
  void BtnTowerMenuWinOpen() const;
  void BtnTowerMenuWinClose() const { PanelTowerMenuWin->SetActive(false); }
  void BtnTowerMenuLoseOpen() const { PanelTowerMenuLose->SetActive(true); }
  void BtnTowerMenuLoseClose() const { PanelTowerMenuLose->SetActive(false); }

  // adverts.cpp: asking for adverts and granting their rewards.
  void ShowBanner() const { adverts->Show(AdvertKind::Banner); }
  // Drops the answer of ShowOrLoad, so the caller does not learn how it went.
  void ShowInterstitial() const { ShowOrLoad(AdvertKind::Interstitial); }
  void ShowADV(AdvertReward advIndex);
  void ResultADV(AdvertReward value);
  void ClassicAdsBonus();

  // These links and the widget links below start as null and are set from outside. The inline
  // methods above follow theirs without a check, so nothing may call them before the links are in
  // place.
  BoardManager* BM = nullptr;
  DialogManager* DM = nullptr;
  LocalizationManager* LM = nullptr;
  AchievementsManager* AM = nullptr;
  TaskManager* TM = nullptr;
  RouletteScript* RS = nullptr;
  LeaderboardManager* leaderboard = nullptr;
  Adverts* adverts = nullptr;

  int coins = 0;
  int Score = 0;
  // Sized from kBoosters, as TxtCoinsBuster is, so the prices and their labels keep the same
  // length when the list of boosters changes.
  std::array<int, kBoosters.size()> BusterCost{};
  std::vector<int> ShopTierCount;

  // Part and level count from 0 and index several things at once: CurrentProgressParts,
  // UnlockLevels, UnlockLevelsCost, the level buttons and the children of ChallengesMap. All of
  // these must keep the same order, or a tap would open one level and charge for or show another.
  std::size_t game_part_selected = 0;
  std::size_t game_level_selected = 0;
  Mode game_mode_selected = Mode::Classic;
  std::size_t game_challenge_selected = 0;
  int game_challenge_difficulty_selected = 0;  // That of the slot's first challenge.
  // Null at the start, and CurrentSlotProgress follows it unchecked.
  ChallengeMode* CurrentChallengeMode = nullptr;
  std::size_t tower_part_selected = 0;
  std::size_t tower_level_selected = 0;

  // Runs parallel to UnlockLevelsCost: ShowLocks reads a price for every flag here, so each part
  // needs at least as many prices as flags.
  std::vector<UnlockLevelsList> UnlockLevels;
  std::vector<UnlockLevelsCostList> UnlockLevelsCost;
  // Nested as part, level, mode slot, challenge. The sizes must be in place before the progress is
  // loaded, since loading walks the existing entries and adds none. Only the first part is filled
  // from the preferences.
  std::vector<ProgressLevels> CurrentProgressParts;
  // One entry for each tower part, of which only the first is loaded. TowerProgressCalc writes
  // entry i to child i of PanelParts, so the two must match in order.
  std::vector<TowerProgressLevels> CurrentProgressTower;

  Label* TxtCoinsInShop = nullptr;
  Label* TxtCoinsInGame = nullptr;
  Label* TxtCoinsInTower = nullptr;
  Label* TxtCoinsInEvents = nullptr;
  Label* TxtCoinsInRoulette = nullptr;
  Label* TxtCoinsInUnlock = nullptr;
  std::array<Label*, kBoosters.size()> TxtCoinsBuster{};
  Label* TxtCoinsTier_1 = nullptr;
  Label* TxtScore = nullptr;
  Label* TxtScoreFinishCount = nullptr;
  Label* TxtCoinFinishCount = nullptr;
  Label* TxtGameVersion = nullptr;
  Label* TxtUnlockLevelCost = nullptr;
  Label* TxtMapLevelName = nullptr;
  Label* TxtModeName = nullptr;
  Label* txt_tower_level_number = nullptr;

  // The full screens from here to PanelTowerParts are shown and hidden by their position, while
  // panels such as Panel_Shop and PanelUnlockLevel are switched with SetActive. A screen switched
  // off would not come back by being moved.
  SceneObject* PanelMainMenu = nullptr;
  SceneObject* PanelRoulette = nullptr;
  SceneObject* PanelGameParts = nullptr;
  // Its child 1 holds a list of level buttons for each story part.
  SceneObject* PanelGameLevels = nullptr;
  // Part, its child 0, level, its child 0, mode button.
  SceneObject* ChallengesMap = nullptr;
  SceneObject* PanelTowerParts = nullptr;
  SceneObject* PanelParts = nullptr;  // A button for each tower part.
  SceneObject* Panel_Settings = nullptr;
  SceneObject* Panel_Achievements = nullptr;
  SceneObject* Panel_Missions = nullptr;
  SceneObject* Panel_GameIntro = nullptr;
  SceneObject* Panel_Shop = nullptr;
  SceneObject* PanelUnlockLevel = nullptr;
  SceneObject* PanelChallenge_UI = nullptr;
  SceneObject* Panel_inGame_UI = nullptr;
  SceneObject* Panel_inTowerGame_UI = nullptr;
  SceneObject* Panel_Busters = nullptr;
  SceneObject* PanelMenuWin = nullptr;
  SceneObject* PanelMenuLose = nullptr;
  SceneObject* PanelClassicFinish = nullptr;
  SceneObject* PanelTowerMenuWin = nullptr;
  SceneObject* PanelTowerMenuLose = nullptr;
  WinButtons BtnNextLevel;
  WinButtons BtnNextLevelTower;
  SceneObject* BtnAdsClassic = nullptr;

  Sprite* Game_Background = nullptr;
  struct {
    const Image* story = nullptr;
    const Image* tower = nullptr;
  } Backgrounds;
  Sprite* BtnAudio = nullptr;
  struct {
    const Image* on = nullptr;
    const Image* muted = nullptr;
  } Audio_sprites;
  const Image* challenge_color_progress_default = nullptr;
  const Image* challenge_color_progress_completed = nullptr;

  const Sound* audio_level_complete = nullptr;
  const Sound* audio_button_click = nullptr;
  const Sound* audio_booster_use = nullptr;
  const Sound* audio_paging = nullptr;
  const Sound* audio_put_block = nullptr;
  const Sound* audio_destroy_block = nullptr;
  const Sound* audio_bonus = nullptr;
  const Sound* audio_wheel = nullptr;

 private:
  void Start() override;
  void LoadData();
  void SetCoins(int count);
  void ShowCoins() const;
  void SetMuted(bool muted);
  void Play(const Sound* sound) const;

  void LoadStoryProgress();
  void LoadTowerProgress();
  void MarkSelectedLevelUnlocked();
  void ShowLocks() const;
  // Marks first up to but not including past_last, in the first tower part only.
  void TowerCompleteTestRange(std::size_t first, std::size_t past_last);

  SceneObject& LevelLists() const { return PanelGameLevels->Child(1); }
  // Picks the list by part and then the button by level, both from 0, so the buttons must be
  // children in level order with nothing else before them.
  SceneObject& LevelButton(std::size_t part, std::size_t level) const;
  int SelectedLevelPrice() const;
  void OpenSelectedLevel() const;

  void SetUpAdverts(const std::string& application_key);
  bool ShowOrLoad(AdvertKind kind) const;

  bool muted_ = false;
  AdvertReward adv_index = AdvertReward::Coins;
};

}  // namespace tilegrove
