// The panels that end a game. Each has a main offer, which may be missing, over restart and close.
#include "scene/blueprint.h"

namespace tilegrove {
namespace {

// The top row of the buttons. Restart and close follow in steps of 170.
constexpr Vec2 kOffer{0, -150};

// What differs between the panels; AddResultPanel supplies the layout they share.
struct ResultPanel {
  std::string name;
  TextId title;
  std::string picture;
  Action restart;
  std::string close_icon;
  TextId close_text;
  Action close;
};

// Lays out the parts that all result panels have. With has_offer it only leaves room for the main
// button and gives restart the secondary look; the caller must add the offer itself.
Panel AddResultPanel(const Kit& kit, const ResultPanel& result, bool has_offer) {
  // The difference of 170 is one row of buttons. Measured from the centre, the tall sheet has
  // restart at -320 and close at -490, below the offer at -150; the short one has them at -235 and
  // -405.
  const float height = has_offer ? 1300 : 1130;
  const Panel panel = kit.PopUp(result.name, {900, height}, result.title);
  // Placed from the top edge and the buttons from the bottom edge, so each group keeps its
  // distance from its edge at either height.
  kit.Picture(panel.sheet, result.picture, {0, height / 2 - 270});
  kit.Wide(panel.sheet, {"restart",
                         has_offer ? kSecondary : kPrimary,
                         {0, 330 - height / 2},
                         "icon_restart",
                         text::kRestart,
                         result.restart});
  kit.Wide(panel.sheet, {"close",
                         kSecondary,
                         {0, 160 - height / 2},
                         result.close_icon,
                         result.close_text,
                         result.close});
  return panel;
}

void AddNote(const Kit& kit, const Panel& panel, TextId note) {
  // Read from the sheet, so the caller need not say which height was used. A sheet of 1300 puts
  // the note at 80, one of 1130 at -5.
  const float top = panel.sheet.Get<Sprite>()->size.y / 2;
  kit.Text(panel.sheet, {.at = {0, top - 570}, .size = {720, 220}, .font_size = 48}, note);
}

// The button hides an ornament, which fills its place when it is gone.
SceneObject& AddOffer(const Kit& kit, const Panel& panel, const std::string& name,
                      const std::string& icon, TextId text, Action action,
                      const std::string& ornament) {
  // Three copies in a row, added before the button that is to cover them.
  for (const float x : {-130.0F, 0.0F, 130.0F}) {
    kit.Picture(panel.sheet, ornament, kOffer + Vec2{x, 0});
  }
  // Returns the button's object and not the ornament's, so that hiding what the caller receives
  // uncovers the ornament.
  return kit.Wide(panel.sheet, {name, kPrimary, kOffer, icon, text, std::move(action)}).object();
}

// Both panels restart and close through the same hub operations, so the two actions are made once
// and copied into each. Only winning offers the next level.
void BuildStoryResults(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  const Action restart = Call(hub, &GameManager::GameChallengeRestart);
  const Action close = Call(hub, &GameManager::GameChallengeClose);

  // Then keeps the order: BtnMenuWinClose runs first and the restart after it. The lose panel
  // calls the restart alone.
  const Panel win = AddResultPanel(
      kit,
      {"win panel", text::kWinTitle, "result_win",
       Then(Call(hub, &GameManager::BtnMenuWinClose), restart), "icon_map", text::kToMap, close},
      /*has_offer=*/true);
  AddNote(kit, win, text::kWinNote);
  // The hub keeps plain pointers to the button and the panel, so both objects must stay in the
  // scene as long as it uses them.
  hub.BtnNextLevel = &AddOffer(kit, win, "next", "icon_next", text::kNext,
                               Call(hub, &GameManager::GameChallengeNext), "crown");
  hub.PanelMenuWin = &win.object;

  // Without an offer the sheet is the short one, and restart becomes the primary button.
  const Panel lose = AddResultPanel(
      kit,
      {"lose panel", text::kLoseTitle, "result_lose", restart, "icon_map", text::kToMap, close},
      /*has_offer=*/false);
  AddNote(kit, lose, text::kLoseNote);
  hub.PanelMenuLose = &lose.object;
}

// Builds a plate with a fixed title over a figure, and returns only the figure, the part whose
// text is still to be set.
Label& AddTally(const Kit& kit, const Panel& panel, float x, TextId title) {
  SceneObject& plate = kit.Frame(panel.sheet, kPlate, {x, 70}, {340, 200}).object();
  kit.Text(plate, {.at = {0, 52}, .size = {280, 60}, .font_size = 36}, title);
  return Kit::Figure(plate, {.at = {0, -28}, .size = {280, 110}, .font_size = 80, .color = kGold});
}

// Two tallies stand where the other result panels have their note, so AddNote is not called here.
void BuildClassicResult(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  const Panel panel = AddResultPanel(kit,
                                     {"finish panel", text::kClassicTitle, "result_classic",
                                      Call(hub, &GameManager::GameChallengeRestart), "icon_home",
                                      text::kToMenu, Call(hub, &GameManager::GameClassicClose)},
                                     /*has_offer=*/true);
  // Plates 340 wide at -180 and 180 reach from -350 to -10 and from 10 to 350, which leaves a gap
  // of 20.
  hub.TxtScoreFinishCount = &AddTally(kit, panel, -180, text::kScore);
  hub.TxtCoinFinishCount = &AddTally(kit, panel, 180, text::kCoins);
  // Kept by the hub apart from the panel, so the advert offer can be hidden on its own and leave
  // the coins showing.
  hub.BtnAdsClassic =
      &AddOffer(kit, panel, "advert", "icon_video", text::kDoubleCoins,
                Call(hub, &GameManager::ShowADV, AdvertReward::DoubleClassicCoins), "coin");
  hub.PanelClassicFinish = &panel.object;
}

void BuildTowerResults(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  // Both tower panels have the same buttons and leave room for an offer, so only the name, title,
  // picture and note are passed in. The offer is added after the call. It captures by reference
  // and must not outlive this function.
  const auto add = [&](const std::string& name, TextId title, const std::string& picture,
                       TextId note) {
    const Panel panel = AddResultPanel(
        kit,
        {name, title, picture, Call(hub, &GameManager::TowerChallengeRestart), "icon_back",
         text::kLeaveTower, Call(hub, &GameManager::TowerChallengeClose)},
        /*has_offer=*/true);
    AddNote(kit, panel, note);
    return panel;
  };

  const Panel win = add("tower win panel", text::kTowerWinTitle, "result_win", text::kTowerWinNote);
  hub.BtnNextLevelTower = &AddOffer(kit, win, "next", "icon_next", text::kNext,
                                    Call(hub, &GameManager::TowerChallengeNext), "crown");
  hub.PanelTowerMenuWin = &win.object;

  const Panel lose =
      add("tower lose panel", text::kTowerLoseTitle, "result_lose", text::kTowerLoseNote);
  // Sits in the offer's place but is made directly: no ornament lies beneath it and the hub gets
  // no pointer to it, unlike the button on the win panel.
  kit.Wide(lose.sheet, {"advert", kPrimary, kOffer, "icon_video", text::kKeepPlaying,
                        Call(hub, &GameManager::ShowADV, AdvertReward::ContinueTower)});
  hub.PanelTowerMenuLose = &lose.object;
}

}  // namespace

// Each builder fills its own fields of the hub, and none reads what another has set.
void BuildResultPanels(const Blueprint& plan) {
  BuildStoryResults(plan);
  BuildClassicResult(plan);
  BuildTowerResults(plan);
}

}  // namespace tilegrove
