// The first screen: the three ways to play, and the doors to everything else.
#include "setup/blueprint.h"
#include "shell/parking.h"

namespace tilegrove {
namespace {

// Story and tower open a screen on which a part is chosen, while classic starts its game straight
// from the menu. The three buttons share one size and stand 220 apart, at 200, -20 and -240, so a
// new height or step has to be carried through all three positions.
void AddGameButtons(const Blueprint& plan, SceneObject& menu) {
  GameManager& hub = plan.hub;
  // The game is asked for first and its tutorial second, so the page belongs to a game that has
  // already been requested.
  const Action classic = Then(Call(plan.board, &BoardManager::Game_Classic),
                              Call(plan.tutorial, &TutorialManager::TutorialShow, Mode::Classic));
  const Vec2 size{790, 190};
  plan.kit.Wide(menu, {"story",
                       kPrimary,
                       {0, 200},
                       "menu_story",
                       text::kMenuStory,
                       Call(hub, &GameManager::GamePartsMenuOpen),
                       size});
  plan.kit.Wide(
      menu, {"classic", kSecondary, {0, -20}, "menu_classic", text::kMenuClassic, classic, size});
  plan.kit.Wide(menu, {"tower",
                       kSecondary,
                       {0, -240},
                       "menu_tower",
                       text::kMenuTower,
                       Call(hub, &GameManager::TowerPartsMenuOpen),
                       size});
}

// hub.TM and hub.AM must be set before this runs, because the badges are stored through them.
void AddShelf(const Blueprint& plan, SceneObject& menu) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  SceneObject& shelf = kit.Frame(menu, kShelf, {0, -730}, {1060, 370}).object();
  float x = -412;
  const auto add_door = [&](const std::string& name, TextId caption, Action open) -> SceneObject& {
    // std::exchange hands back the current x and then moves it on by 206, so the order of calls is
    // the order from left to right: the five doors land at -412, -206, 0, 206 and 412, centred on
    // the shelf.
    const float at = std::exchange(x, x + 206);
    kit.Text(shelf, {.at = {at, -62}, .size = {204, 50}, .font_size = 32}, caption);
    return kit.Round(shelf, name, "menu_" + name, {at, 62}, std::move(open), 176).object();
  };
  // A badge hangs from its door and starts hidden. The returned pointer lets a manager switch it
  // on later.
  const auto add_badge = [&](SceneObject& door) {
    SceneObject& badge = kit.Picture(door, "badge", {62, 62}).object();
    badge.SetActive(false);
    return &badge;
  };
  hub.TM->note =
      add_badge(add_door("tasks", text::kMenuTasks, Call(hub, &GameManager::BtnMissionsOpen)));
  hub.AM->note = add_badge(add_door("achievements", text::kMenuAchievements,
                                    Call(hub, &GameManager::BtnAchievementsOpen)));
  add_door("roulette", text::kMenuRoulette, Call(hub, &GameManager::BtnRouletteOpen));
  add_door("shop", text::kMenuShop, Call(hub, &GameManager::BtnShopOpen));
  add_door("leaderboard", text::kMenuLeaderboard, Call(hub, &GameManager::Btn_Open_LeaderBoard));
  // Built without text; GameManager::Start writes the version into it.
  hub.TxtGameVersion = &Kit::Text(
      shelf, {.at = {0, -140}, .size = {400, 40}, .font_size = 28, .color = Color::Hex(0xa9c4bc)});
}

}  // namespace

void BuildMainMenu(const Blueprint& plan) {
  SceneObject& menu = plan.kit.Screen("main menu", kParkedLeft);
  plan.kit.Picture(menu, "logo", {0, 610});
  plan.kit.Round(menu, "settings", "icon_settings", kTopRight,
                 Call(plan.hub, &GameManager::BtnSettingsOpen));
  AddGameButtons(plan, menu);
  AddShelf(plan, menu);
  plan.hub.PanelMainMenu = &menu;
}

}  // namespace tilegrove
