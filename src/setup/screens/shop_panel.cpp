// The shop: a gift of coins, and coins for a video.
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// Returns the label of its amount.
Label& AddOffer(const Kit& kit, const Panel& panel, float y, const std::string& picture,
                TextId title, WideButton button) {
  SceneObject& card = kit.Frame(panel.sheet, kCard, {0, y}, {800, 400}).object();
  kit.Text(card, {.at = {0, 136}, .size = {720, 70}, .font_size = 44}, title);
  // The scale is worked out from the picture's own width, so that each offer's picture comes out
  // 290 wide: one of 580 gets 0.5, one of 145 gets 2.
  kit.Picture(card, picture, {-226, -40}, 290 / kit.Art(picture)->size.x);
  // The button is a copy, and its place and size are set here for both offers. Whatever a caller
  // puts in those fields is overwritten.
  button.at = {150, -96};
  button.size = {430, 144};
  kit.Wide(card, button);
  kit.Picture(card, "coin", {70, 36}, 0.8F);
  return Kit::Figure(card, {.at = {200, 36}, .size = {170, 90}, .font_size = 64, .color = kGold});
}

}  // namespace

void BuildShopPanel(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  const Panel panel = kit.PopUp("shop panel", {940, 1200}, text::kShopTitle);
  kit.CloseButton(panel, Call(hub, &GameManager::BtnShopClose));
  hub.TxtCoinsInShop = &kit.Counter(panel.sheet, "coin", {0, 420}, {340, 100});
  // The amount is left blank here and written by GameManager::Start from ShopTierCount.
  hub.TxtCoinsTier_1 = &AddOffer(kit, panel, 130, "coin_pile", text::kShopFreeOffer,
                                 {"free coins",
                                  kPrimary,
                                  {},
                                  "icon_gift",
                                  text::kShopTake,
                                  Call(hub, &GameManager::BtnShop_coins_tier_1)});
  // This amount is a constant, so its label is written at once. ResultADV pays the same
  // kShopCoins, which keeps the offer and the reward equal.
  AddOffer(kit, panel, -300, "result_classic", text::kShopVideoOffer,
           {"advert",
            kPrimary,
            {},
            "icon_video",
            text::kShopWatch,
            Call(hub, &GameManager::ShowADV, AdvertReward::Coins)})
      .text = "x " + std::to_string(GameManager::kShopCoins);
  hub.Panel_Shop = &panel.object;
}

}  // namespace tilegrove
