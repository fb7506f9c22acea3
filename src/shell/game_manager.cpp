/*
 * Keeps the player's coins, score and sound setting in step with the labels, the speaker and the
 * stored preferences. Start fills the fixed labels, opens the main menu and then loads what was
 * stored. Later coin changes go through SetCoins, which updates the count, its labels and the
 * stored value together.
 */
#include "shell/game_manager.h"

#include <limits>

#include "platform/scene/runtime.h"
#include "shell/leaderboard_manager.h"

namespace tilegrove {
namespace {

constexpr const char* kCoinsKey = "coins";
constexpr const char* kMuteKey = "Audio_mute";

// Adds in 64 bits and clamps to the range from 0 to the largest int: 2147483647 + 10 stays
// 2147483647, and 3 + -5 gives 0.
int SaturatedSum(int count, int added) {
  return static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{count} + added, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void GameManager::Create(const std::string& advert_application_key) {
  leaderboard->AuthenticateToGamesService();
  SetUpAdverts(advert_application_key);
}

void GameManager::Start() {
  TxtGameVersion->text = "v. " + runtime().host().version;
  TxtCoinsTier_1->text = "x " + std::to_string(ShopTierCount.at(0));
  for (std::size_t i = 0; i < BusterCost.size(); ++i) TxtCoinsBuster[i]->ShowNumber(BusterCost[i]);
  MainMenuOpen();
  LoadData();
}

void GameManager::LoadData() {
  const Preferences& preferences = runtime().host().preferences;
  // When nothing is stored, value_or keeps the value the field already has, here and for the
  // coins.
  SetMuted(preferences.GetFlag(kMuteKey).value_or(muted_));
  coins = preferences.GetCount(kCoinsKey).value_or(coins);
  ShowCoins();
  LoadStoryProgress();
  LoadTowerProgress();
}

void GameManager::AddCoins(int count) {
  AudioBonus();
  SetCoins(SaturatedSum(coins, count));
}

// Refuses without changing anything when there are too few coins: with 50, a price of 80 returns
// false, while a price of 50 succeeds and leaves 0.
bool GameManager::RemoveCoins(int count) {
  if (coins < count) return false;
  SetCoins(coins - count);
  return true;
}

void GameManager::AddScore(int amount) {
  Score = SaturatedSum(Score, amount);
  TxtScore->ShowNumber(Score);
}

void GameManager::ResetScore() {
  Score = 0;
  TxtScore->ShowNumber(Score);
}

void GameManager::SaveData(const std::string& keyName, bool value) const {
  runtime().host().preferences.SetFlag(keyName, value);
}

void GameManager::SaveData(const std::string& keyName, int value) const {
  runtime().host().preferences.SetInt(keyName, value);
}

void GameManager::Btn_Audio() {
  SetMuted(!muted_);
  SaveData(kMuteKey, muted_);
}

void GameManager::BtnRestart() const { runtime().Reload(); }

void GameManager::BtnQuit() const { runtime().Quit(); }

void GameManager::SetCoins(int count) {
  coins = count;
  ShowCoins();
  SaveData(kCoinsKey, coins);
}

void GameManager::ShowCoins() const {
  for (Label* label : {TxtCoinsInShop, TxtCoinsInGame, TxtCoinsInTower, TxtCoinsInEvents,
                       TxtCoinsInRoulette, TxtCoinsInUnlock}) {
    label->ShowNumber(coins);
  }
}

// Does not save, so LoadData can use it too; Btn_Audio stores the new setting itself.
void GameManager::SetMuted(bool muted) {
  muted_ = muted;
  runtime().host().speaker.SetMuted(muted);
  BtnAudio->image = muted ? Audio_sprites.muted : Audio_sprites.on;
}

void GameManager::Play(const Sound* sound) const { runtime().host().speaker.Play(*sound); }

}  // namespace tilegrove
