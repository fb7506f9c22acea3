// The panels that end a game. Their buttons stand in rows at the foot, with the way out lowest.
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// `Row` counts from the foot, so a sheet's height decides where its buttons fall. At 1130 rows 0
// and 1 lie at -405 and -235; at 1300 rows 0, 1 and 2 lie at -490, -320 and -150.
constexpr Vec2 kTwoRowSheet{900, 1130};
constexpr Vec2 kThreeRowSheet{900, 1300};

// What a button shows and does, without its place or style, so that one choice can be used for
// several buttons.
struct Choice {
  std::string name;
  std::string icon;
  TextId text;
  Action action;
};

Choice Restart(Action action) {
  return {"restart", "icon_restart", text::kRestart, std::move(action)};
}

// Half the sheet's height. The sheet's origin is its centre, so the top edge is at this value and
// the foot at its negative.
float TopOf(const Panel& panel) { return panel.sheet.Get<Sprite>()->size.y / 2; }

// Counted from the foot.
Vec2 Row(const Panel& panel, int row) {
  // The lowest row is 160 above the foot, and each further row is 170 higher. On a sheet 1130 high
  // the foot is at -565, so row 1 is at 160 + 170 - 565 = -235.
  return {0, 160 + 170 * static_cast<float>(row) - TopOf(panel)};
}

// Takes the choice as const and so leaves its action in place, which lets callers pass the same
// `close` again.
SceneObject& AddButton(const Kit& kit, SceneObject& parent, Vec2 at, ButtonStyle style,
                       const Choice& choice) {
  return kit.Wide(parent, {choice.name, style, at, choice.icon, choice.text, choice.action})
      .object();
}

// The picture and the note hang from the top edge, while the buttons are placed from the foot by
// the caller. A taller sheet therefore gains its extra room between the two.
Panel AddResultPanel(const Kit& kit, const std::string& name, Vec2 size, TextId title,
                     const std::string& picture, std::optional<TextId> note) {
  const Panel panel = kit.PopUp(name, size, title);
  kit.Picture(panel.sheet, picture, {0, TopOf(panel) - 270});
  const TextBox box{.at = {0, TopOf(panel) - 570}, .size = {720, 220}, .font_size = 48};
  // Without a note its place stays free. The classic result uses it: on a sheet 1300 high the note
  // would be at 80, and the tallies stand at 70.
  if (note) kit.Text(panel.sheet, box, *note);
  return panel;
}

// These lie under a button, and fill its place when it is gone.
void AddOrnaments(const Kit& kit, const Panel& panel, int row, const std::string& ornament) {
  for (const float x : {-130.0F, 0.0F, 130.0F}) {
    kit.Picture(panel.sheet, ornament, Row(panel, row) + Vec2{x, 0});
  }
}

// Makes two alternative sets of buttons: a group with the way on and the way out, and a lone way
// out in the primary style. Both ways out lie on row 0 in the same spot, so only one set should
// show at a time. With the group hidden, the crowns fill row 1.
GameManager::WinButtons AddWinButtons(const Kit& kit, const Panel& panel, Action next,
                                      const Choice& close) {
  AddOrnaments(kit, panel, 1, "crown");
  // The group has no offset of its own, so positions worked out for the sheet also hold inside it.
  SceneObject& both = panel.sheet.AddChild("way on");
  AddButton(kit, both, Row(panel, 1), kPrimary,
            {"next", "icon_next", text::kNext, std::move(next)});
  AddButton(kit, both, Row(panel, 0), kSecondary, close);
  return {&both, &AddButton(kit, panel.sheet, Row(panel, 0), kPrimary, close)};
}

// Lies on the shelf and dims only the bar, so that the finished board can be admired.
Panel AddStoryWinPanel(const Kit& kit) {
  constexpr Vec2 kBarSize{kScreenSize.x, 268};
  const Panel panel = kit.PopUp("win panel", {1020, 680}, text::kWinTitle);
  // Moves the sheet with everything on it. Its half height is 340, so row 0 is at -180 on the
  // sheet and at -780 on the screen.
  panel.sheet.position.y = -600;
  auto& scrim = *panel.object.Get<Sprite>();
  scrim.size = kBarSize;
  // Half the difference of the heights lifts the strip until its top edge meets the top of the
  // screen.
  scrim.offset.y = (kScreenSize.y - kBarSize.y) / 2;
  kit.Picture(panel.sheet, "result_win", {-290, 160}, 0.44F);
  kit.Text(panel.sheet, {.at = {110, 160}, .size = {560, 150}, .font_size = 46}, text::kWinNote);
  return panel;
}

void BuildStoryResults(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  // Used by both ways out of the win panel and by the one on the lose panel.
  const Choice close{"close", "icon_map", text::kToMap,
                     Call(hub, &GameManager::GameChallengeClose)};

  const Panel win = AddStoryWinPanel(kit);
  hub.BtnNextLevel = AddWinButtons(kit, win, Call(hub, &GameManager::GameChallengeNext), close);
  hub.PanelMenuWin = &win.object;

  const Panel lose = AddResultPanel(kit, "lose panel", kTwoRowSheet, text::kLoseTitle,
                                    "result_lose", text::kLoseNote);
  AddButton(kit, lose.sheet, Row(lose, 1), kPrimary,
            Restart(Call(hub, &GameManager::GameChallengeRestart)));
  AddButton(kit, lose.sheet, Row(lose, 0), kSecondary, close);
  hub.PanelMenuLose = &lose.object;
}

// Makes a plate with a heading above and an empty figure below, and returns the figure for the hub
// to fill in.
Label& AddTally(const Kit& kit, const Panel& panel, float x, TextId title) {
  SceneObject& plate = kit.Frame(panel.sheet, kPlate, {x, 70}, {340, 200}).object();
  kit.Text(plate, {.at = {0, 52}, .size = {280, 60}, .font_size = 36}, title);
  return Kit::Figure(plate, {.at = {0, -28}, .size = {280, 110}, .font_size = 80, .color = kGold});
}

void BuildClassicResult(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  const Panel panel = AddResultPanel(kit, "finish panel", kThreeRowSheet, text::kClassicTitle,
                                     "result_classic", std::nullopt);
  // Plates 340 wide at -180 and 180 span -350 to -10 and 10 to 350, so they leave 20 between them.
  hub.TxtScoreFinishCount = &AddTally(kit, panel, -180, text::kScore);
  hub.TxtCoinFinishCount = &AddTally(kit, panel, 180, text::kCoins);
  // Must come before the button on the same row, or the coins would lie over it.
  AddOrnaments(kit, panel, 2, "coin");
  // The hub keeps the button's object itself, so it can take away this one button and uncover the
  // coins.
  hub.BtnAdsClassic =
      &AddButton(kit, panel.sheet, Row(panel, 2), kPrimary,
                 {"advert", "icon_video", text::kDoubleCoins,
                  Call(hub, &GameManager::ShowADV, AdvertReward::DoubleClassicCoins)});
  AddButton(kit, panel.sheet, Row(panel, 1), kSecondary,
            Restart(Call(hub, &GameManager::GameChallengeRestart)));
  AddButton(kit, panel.sheet, Row(panel, 0), kSecondary,
            {"close", "icon_home", text::kToMenu, Call(hub, &GameManager::GameClassicClose)});
  hub.PanelClassicFinish = &panel.object;
}

void BuildTowerResults(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  const Choice close{"close", "icon_back", text::kLeaveTower,
                     Call(hub, &GameManager::TowerChallengeClose)};

  const Panel win = AddResultPanel(kit, "tower win panel", kTwoRowSheet, text::kTowerWinTitle,
                                   "result_win", text::kTowerWinNote);
  // The same pair of button sets as in the story, but for the tower's own next and close actions.
  hub.BtnNextLevelTower =
      AddWinButtons(kit, win, Call(hub, &GameManager::TowerChallengeNext), close);
  hub.PanelTowerMenuWin = &win.object;

  // Needs the taller sheet, because the offer to keep playing adds a third row above restart and
  // close.
  const Panel lose = AddResultPanel(kit, "tower lose panel", kThreeRowSheet, text::kTowerLoseTitle,
                                    "result_lose", text::kTowerLoseNote);
  AddButton(kit, lose.sheet, Row(lose, 2), kPrimary,
            {"advert", "icon_video", text::kKeepPlaying,
             Call(hub, &GameManager::ShowADV, AdvertReward::ContinueTower)});
  AddButton(kit, lose.sheet, Row(lose, 1), kSecondary,
            Restart(Call(hub, &GameManager::TowerChallengeRestart)));
  AddButton(kit, lose.sheet, Row(lose, 0), kSecondary, close);
  hub.PanelTowerMenuLose = &lose.object;
}

}  // namespace

void BuildResultPanels(const Blueprint& plan) {
  BuildStoryResults(plan);
  BuildClassicResult(plan);
  BuildTowerResults(plan);
}

}  // namespace tilegrove
