// The two pages of achievement medals.
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// Lays out one page of medals, centred both ways. `rows` gives the number of medals in each row
// from the top down, and `zoom` scales the medals and their spacing together.
SceneObject& AddPage(const Kit& kit, SceneObject& sheet, const std::string& icon_prefix,
                     std::initializer_list<int> rows, float zoom) {
  SceneObject& page = sheet.AddChild(icon_prefix + "page", {0, 70});
  // Pages start hidden, so one has to be switched on before any medal shows.
  page.SetActive(false);
  const float spacing = 212 * zoom;
  // Height of the top row. Four rows at zoom 1.2 have a spacing of 254.4 and start at 381.6.
  float y = spacing * static_cast<float>(rows.size() - 1) / 2;
  for (const int count : rows) {
    for (int i = 0; i < count; ++i) {
      // Centres each row by itself: at that spacing three medals stand at -254.4, 0 and 254.4, and
      // two at -127.2 and 127.2.
      const float x = spacing * static_cast<float>(2 * i - count + 1) / 2;
      SceneObject& medal = kit.Picture(page, "medal", {x, y}, zoom).object();
      // The medal is already a child of the page, so the count starts at 1 and runs on through the
      // rows: {2, 3, 3, 2} uses pictures 1 to 10. The picture hangs on the medal and not on the
      // page, or it would be counted too.
      kit.Picture(medal, icon_prefix + std::to_string(page.children().size()), {}, zoom * 0.96F);
    }
    y -= spacing;
  }
  return page;
}

}  // namespace

void BuildAchievementsPanel(const Blueprint& plan) {
  AchievementsManager& achievements = *plan.hub.AM;
  const Kit& kit = plan.kit;
  const Panel panel = kit.PopUp("achievements panel", {960, 1440}, text::kAchievementsTitle);
  kit.CloseButton(panel, Call(plan.hub, &GameManager::BtnAchievementsClose));
  achievements.achContainers = {&AddPage(kit, panel.sheet, "achievement_", {2, 3, 3, 2}, 1.2F),
                                &AddPage(kit, panel.sheet, "event_", {2, 1, 2}, 1.5F)};

  constexpr float kPagerY = -570;
  SceneObject& plate = kit.Frame(panel.sheet, kPlate, {0, kPagerY}, {520, 130}).object();
  achievements.txtAchPageName =
      &Kit::Text(plate, {.size = {460, 120}, .font_size = 42, .color = kGold});
  kit.Round(panel.sheet, "previous", "icon_left", {-345, kPagerY},
            Call(achievements, &AchievementsManager::BtnPrev));
  kit.Round(panel.sheet, "next", "icon_right", {345, kPagerY},
            Call(achievements, &AchievementsManager::BtnNext));
  plan.hub.Panel_Achievements = &panel.object;
}

}  // namespace tilegrove
