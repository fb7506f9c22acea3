// How a game ends. What an outcome earns is queued the moment it is decided and paid step by step
// as its routine runs, so that leaving early can pay the rest, exactly once.
#include "core/board_manager.h"
#include "meta/challenge_mode.h"
#include "meta/task_manager.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"
#include "shell/leaderboard_manager.h"

namespace tilegrove {
namespace {

constexpr Duration kOutcomeDelay = 1s;
constexpr Duration kCountUpDelay = 500ms;
constexpr Duration kCountUpTick = 100ms;
constexpr int kCountUpTicks = 10;
constexpr const char* kBestScoreKey = "player_score";

// A tenth, with a half going to the even number.
int CoinsFor(int score) { return static_cast<int>(std::nearbyint(score / 10.0)); }

}  // namespace

// A lost tower level still counts as undecided, so a win that arrives after the loss can replace
// it.
bool BoardManager::IsUndecided() const {
  return IsGameOpen() || (state_ == State::Lost && CurrentGameMode->mode == Mode::Tower);
}

bool BoardManager::ConditionWin() {
  if (!Decide(State::Won)) return false;
  // Both values are captured now, so a later selection cannot change which challenge gets
  // completed.
  owed_.emplace_back([button = GM->CurrentChallengeMode, challenge = GM->game_challenge_selected] {
    button->challengeCompleted(challenge);
  });
  Run(win());
  return true;
}

bool BoardManager::ConditionWinTower() {
  if (!Decide(State::Won)) return false;
  GM->BtnTowerMenuLoseClose();  // A shape may have been in hand when it opened.
  Run(winTower());
  return true;
}

void BoardManager::ConditionLose() {
  if (!Decide(State::Lost)) return;
  if (GM->game_mode_selected == Mode::Classic) OweClassicRewards();
  Run(lose());
}

void BoardManager::ConditionLoseTower() {
  // Decide would also accept a tower level that is already lost, and the lose menu would be opened
  // again.
  if (!IsGameOpen()) return;
  state_ = State::Lost;
  GM->BtnTowerMenuLoseOpen();
}

void BoardManager::ContinueLostTower() {
  if (state_ != State::Lost) return;
  state_ = State::Open;
  Buster_2(Payment::Advert);
}

void BoardManager::SettleOutcome() {
  // Routines stop first: one that woke after the queue was emptied would call PayNext with nothing
  // to pop.
  StopRoutines();
  while (!owed_.empty()) PayNext();
}

void BoardManager::ShowBestScore() const { TxtBestScore->ShowNumber(BestScore().value_or(0)); }

bool BoardManager::Decide(State outcome) {
  if (!IsUndecided()) return false;
  state_ = outcome;
  canShapeMove = false;
  return true;
}

void BoardManager::PayNext() {
  // The entry leaves the queue before it runs, so a payment that led back to SettleOutcome could
  // not be made twice.
  const std::function<void()> pay = std::move(owed_.front());
  owed_.pop_front();
  pay();
}

// The queue order must match lose and ClassicCoinsCalc, which take the front entry without looking
// at it. A score of 25 earns 2 coins, and 35 earns 4.
void BoardManager::OweClassicRewards() {
  const int score = GM->Score;
  classic_coins_bonus = CoinsFor(score);
  owed_.emplace_back([this, score] { GM->TM->TaskCheckReward(score, TaskSlot::ClassicScore); });
  owed_.emplace_back([this] { GM->AddCoins(classic_coins_bonus); });
  owed_.emplace_back([this, score] { KeepBestScore(score); });
}

void BoardManager::KeepBestScore(int score) const {
  // An empty optional compares less than any number, so the first score is kept, even 0. An equal
  // score is reported again.
  if (BestScore() > score) return;
  GM->leaderboard->ReportScore(score);
  runtime().host().preferences.SetInt(kBestScoreKey, score);
  ShowBestScore();
}

std::optional<int> BoardManager::BestScore() const {
  return runtime().host().preferences.GetCount(kBestScoreKey);
}

Routine BoardManager::win() {
  co_await Wait(kOutcomeDelay);
  PayNext();
  GM->BtnMenuWinOpen();
}

Routine BoardManager::winTower() {
  co_await Wait(kOutcomeDelay);
  GM->BtnTowerMenuWinOpen();
}

Routine BoardManager::lose() {
  co_await Wait(kOutcomeDelay);
  if (GM->game_mode_selected != Mode::Classic) {
    GM->BtnMenuLoseOpen();
    co_return;
  }
  PayNext();  // The task report.
  GM->TxtScoreFinishCount->ShowNumber(GM->Score);
  GM->TxtCoinFinishCount->text.clear();
  GM->BtnMenuClassicOpen();
  Run(ClassicCoinsCalc());
}

// The whole bonus is credited before the count, which is display only. Dividing what remains by
// the ticks left makes the last tick land exactly: 25 coins show as 2, 4, 6, 8, 10, 13, 16, 19,
// 22, 25.
Routine BoardManager::ClassicCoinsCalc() {
  co_await Wait(kCountUpDelay);
  PayNext();  // The coins.
  const int score = GM->Score;
  int shown_coins = 0;
  for (int tick = 1; tick <= kCountUpTicks; ++tick) {
    const int ticks_left = kCountUpTicks - tick + 1;
    shown_coins += (classic_coins_bonus - shown_coins) / ticks_left;
    GM->TxtCoinFinishCount->ShowNumber(shown_coins);
    // A score of 247 falls by 24 a tick to 31 after nine; the last tick shows 0, not the 7 that
    // division leaves over.
    GM->TxtScoreFinishCount->ShowNumber(ticks_left == 1 ? 0 : score - score / kCountUpTicks * tick);
    co_await Wait(kCountUpTick);
  }
  PayNext();  // The best score.
}

}  // namespace tilegrove
