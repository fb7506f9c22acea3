// Asking for adverts, and what a rewarded video earns.
#include "core/board_manager.h"
#include "meta/hint.h"
#include "meta/roulette.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

// A video that is closed early earns its reward all the same.
bool EarnsReward(AdvertKind kind, AdvertEvent event) {
  return kind == AdvertKind::RewardedVideo &&
         (event == AdvertEvent::Closed || event == AdvertEvent::ClosedEarly);
}

}  // namespace

// Listeners are attached before Begin, so that no event of a starting service is missed. They
// capture this, so the manager must live as long as they can be called.
void GameManager::SetUpAdverts(const std::string& application_key) {
  using enum AdvertKind;
  adverts->BeSilentWhenCallsAre();
  adverts->ReportEveryLoad(Interstitial);
  adverts->KeepLoaded(Interstitial);
  adverts->KeepLoaded(RewardedVideo);
  const std::vector kinds = {Banner, Interstitial, RewardedVideo};
  for (const AdvertKind kind : kinds) {
    adverts->Listen(kind, [this, kind](AdvertEvent event) {
      // adv_index is read when the event arrives, not when the listener is attached, so it names
      // the reward asked for last.
      if (EarnsReward(kind, event)) ResultADV(adv_index);
    });
  }
  adverts->Begin(application_key, kinds);
  ShowBanner();
}

// When no advert is ready, nothing is shown: loading is started for a later try, and the caller
// learns of it from false.
bool GameManager::ShowOrLoad(AdvertKind kind) const {
  const bool ready = adverts->IsReady(kind);
  ready ? adverts->Show(kind) : adverts->Load(kind);
  return ready;
}

void GameManager::ShowADV(AdvertReward advIndex) {
  // Set before the video is shown, because the listener picks the reward from it.
  adv_index = advIndex;
  if (!ShowOrLoad(AdvertKind::RewardedVideo)) BM->hint->GetHint(HintId::NoAdvert);
  if (advIndex == AdvertReward::DoubleClassicCoins) BtnAdsClassic->SetActive(false);
}

void GameManager::ResultADV(AdvertReward value) {
  switch (value) {
    case AdvertReward::Coins:
      return AddCoins(kShopCoins);
    case AdvertReward::ContinueTower:
      return TowerChallengeRestartAds();
    case AdvertReward::DoubleClassicCoins:
      return ClassicAdsBonus();
    case AdvertReward::RouletteSpin:
      return RS->TurnWheel();
  }
}

void GameManager::ClassicAdsBonus() {
  // A count-up that is still running would write over the total.
  BM->SettleOutcome();
  TxtScoreFinishCount->ShowNumber(0);
  AddCoins(BM->classic_coins_bonus);
  // 2LL makes the doubling 64 bits wide: a bonus of 50 shows 100, and 1500000000 shows 3000000000
  // instead of overflowing an int.
  TxtCoinFinishCount->ShowNumber(2LL * BM->classic_coins_bonus);
}

}  // namespace tilegrove
