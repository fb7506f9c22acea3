// The current event: its five tasks with their rewards, and the achievement it leads to.
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// Builds one row and stores its description, button and reward label under the same slot, which is
// also what the button passes to GainReward. Slot 0 is at 240 and slot 1 at 40; rows are 184 high,
// which leaves 16 between them.
void AddTask(const Kit& kit, TaskManager& tasks, SceneObject& event, std::size_t slot) {
  const float y = 240 - 200 * static_cast<float>(slot);
  SceneObject& row = kit.Frame(event, kPlate, {0, y}, {860, 184}).object();
  tasks.txtTaskDescription[slot] = &Kit::Text(
      row, {.at = {-150, 0}, .size = {480, 160}, .font_size = 36, .align = TextStyle::Align::Left});
  // Under the button, and so seen once the reward is collected.
  kit.Picture(row, "icon_check", {260, 0}).color = Color::Hex(0x6fbf73);
  Button& button = kit.Wide(row, {"reward " + std::to_string(slot),
                                  kPrimary,
                                  {260, 0},
                                  "icon_gift",
                                  std::nullopt,
                                  Call(tasks, &TaskManager::GainReward, slot),
                                  {300, 144}});
  // The gift is replaced by a coin, and the colour is reset to its default so that no tint meant
  // for the gift stays on it.
  auto& icon = *button.icon->Get<Sprite>();
  icon.image = kit.Art("coin");
  icon.color = {};
  tasks.btnReward[slot] = &button;
  // Takes the button's first child for its label, and so depends on the order in which Wide adds
  // children.
  tasks.txtTaskReward[slot] = button.object().Child(0).Get<Label>();
}

}  // namespace

void BuildTasksPanel(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  TaskManager& tasks = *hub.TM;
  const Kit& kit = plan.kit;
  const Panel panel = kit.PopUp("tasks panel", {980, 1660}, text::kTasksTitle);
  kit.CloseButton(panel, Call(hub, &GameManager::BtnMissionsClose));
  hub.TxtCoinsInEvents = &kit.Counter(panel.sheet, "coin", {0, -725}, {320, 92});

  // The tasks and the prize hang from this child, and the text for a completed set from the sheet,
  // so either can be hidden without the other.
  SceneObject& event = panel.sheet.AddChild("event");
  constexpr Vec2 kPrize{-290, 530};
  kit.Picture(event, "medal", kPrize, 1.35F);
  tasks.imgAchReward = &kit.Picture(event, "event_1", kPrize, 1.3F);
  // The array counts from 0 and the pictures from 1: sprAchReward[0] holds event_1.
  for (std::size_t i = 0; i < kEvents; ++i) {
    tasks.sprAchReward[i] = kit.Art("event_" + std::to_string(i + 1));
  }
  tasks.txtName =
      &Kit::Text(event, {.at = {145, 595}, .size = {560, 140}, .font_size = 50, .color = kGold});
  kit.Text(event, {.at = {145, 465}, .size = {480, 110}, .font_size = 38}, text::kEventPrize);
  for (std::size_t slot = 0; slot < kTasksPerEvent; ++slot) AddTask(kit, tasks, event, slot);

  tasks.txtAllCompleted =
      &Kit::Text(panel.sheet, {.at = {0, -200}, .size = {780, 400}, .font_size = 56});
  // Hangs from the label, so the hero comes and goes with the text.
  kit.Picture(tasks.txtAllCompleted->object(), "hero_1", {0, 480}, 1.3F);
  hub.Panel_Missions = &panel.object;
}

}  // namespace tilegrove
