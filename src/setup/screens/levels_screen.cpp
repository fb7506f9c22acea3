// The ten story levels with their progress and locks, and the panel that sells a locked one.
#include "setup/blueprint.h"
#include "shell/parking.h"

namespace tilegrove {
namespace {

// Measured from the card's centre. The lock is placed relative to it and comes out at {-114, 14},
// partly over the emblem.
constexpr Vec2 kEmblem{-156, 48};
// The progress bar, the price and the waiting plate all use this height, so they lie over one
// another at the foot of the card.
constexpr float kFootY = -86;  // Of a card.
constexpr Vec2 kFootSize{460, 92};
// Of the screen, under the last cards: a double tap on one of them must not buy its level.
constexpr float kUnlockButtonY = -745;

// Levels count from 0 and the pictures from 1, so level 0 shows `achievement_1`. The slightly
// smaller zoom leaves the medal's rim visible around the picture.
void AddEmblem(const Kit& kit, SceneObject& parent, std::size_t level, Vec2 at, float zoom) {
  kit.Picture(parent, "medal", at, zoom);
  kit.Picture(parent, "achievement_" + std::to_string(level + 1), at, zoom * 0.96F);
}

// Covers the price of a level that cannot be bought yet, and names the mosaic that it waits for.
void AddWaitingPlate(const Kit& kit, SceneObject& card, std::size_t level) {
  SceneObject& plate = kit.Frame(card, kPlate, {0, kFootY}, kFootSize).object();
  plate.Rename("waiting");
  // Has to be higher than the order 1 that `AddLock` gives the price, or the figure would show
  // through the plate.
  plate.order = 2;
  kit.Text(plate, {.at = {-40, 0}, .size = {330, 70}, .font_size = 36}, text::kLevelWaits);
  // The emblem is that of the level before, so level 3 shows `achievement_3`. The first level has
  // none before it, and `level - 1` would wrap round to a huge unsigned number.
  if (level > 0) AddEmblem(kit, plate, level - 1, {182, 0}, 0.45F);
}

void AddLock(const Kit& kit, SceneObject& card) {
  SceneObject& lock = card.AddChild("img_lock");
  // The price must be child 0, yet lie on top of its plate.
  Kit::Figure(lock, {.at = {30, kFootY}, .size = {260, 80}, .font_size = 48, .color = kGold})
      .object()
      .order = 1;
  // Added after the price, so without the price's own order this plate would hide it.
  kit.Frame(lock, kPlate, {0, kFootY}, kFootSize);
  kit.Picture(lock, "coin", {-80, kFootY}, 0.7F);
  kit.Picture(lock, "lock", kEmblem + Vec2{42, -34}, 0.72F);
}

void AddLevelCard(const Blueprint& plan, SceneObject& list, std::size_t level) {
  const Kit& kit = plan.kit;
  const std::size_t row = level / 2;
  // Two columns, filled row by row from the top. Level 5 is in row 2 on the right, at {264, 116}.
  // The tenth level's row is at -512, and cards 300 high end there at -662.
  const Vec2 at{level % 2 == 0 ? -264.0F : 264.0F, 744 - 314 * static_cast<float>(row)};
  SceneObject& card = kit.Card(list, "level " + std::to_string(level), at, {510, 300},
                               Then(Call(plan.hub, &GameManager::GameLevelSelected, level),
                                    Call(*plan.hub.DM, &DialogManager::SetDialogIndex, level)))
                          .object();
  AddEmblem(kit, card, level, kEmblem, 0.8F);
  kit.Text(card, {.at = {92, kEmblem.y}, .size = {270, 160}, .font_size = 40},
           text::LevelName(level))
      .object()
      .Rename("txt_level_title");
  kit.ProgressBar(card, {-66, kFootY}, 0.95F).object().Rename("img_progress");
  Kit::Figure(card, {.at = {156, kFootY}, .size = {116, 60}, .font_size = 38})
      .object()
      .Rename("txt_progress");
  AddLock(kit, card);
  AddWaitingPlate(kit, card, level);
}

void BuildUnlockPanel(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  const Panel panel = kit.PopUp("unlock panel", {920, 1040}, text::kUnlockTitle);
  constexpr Vec2 kButton{0, -360};
  // Shifts the whole sheet so that the button lands at the wanted height on the screen: the sheet
  // goes to -385, and the button, 360 lower, to -745. Moving the button on the sheet thus moves
  // the sheet and not the button.
  panel.sheet.position.y = kUnlockButtonY - kButton.y;
  kit.CloseButton(panel, Call(hub, &GameManager::PanelLevelUnlockClose));
  hub.TxtCoinsInUnlock = &kit.Counter(panel.sheet, "menu_shop", {0, 350}, {320, 92});
  kit.Picture(panel.sheet, "lock", {0, 170}, 1.7F);
  kit.Text(panel.sheet, {.at = {0, -30}, .size = {720, 160}, .font_size = 46}, text::kUnlockNote);
  kit.Picture(panel.sheet, "coin", {-100, -180});
  // Aligned to the left so that the number begins next to the coin, at 90 - 120 = -30, however
  // many digits it has.
  hub.TxtUnlockLevelCost = &Kit::Figure(panel.sheet, {.at = {90, -180},
                                                      .size = {240, 110},
                                                      .font_size = 80,
                                                      .color = kGold,
                                                      .align = TextStyle::Align::Left});
  kit.Wide(panel.sheet, {"unlock", kPrimary, kButton, "icon_unlock", text::kUnlock,
                         Call(hub, &GameManager::LevelUnlock)});
  hub.PanelUnlockLevel = &panel.object;
}

}  // namespace

void BuildLevelsScreen(const Blueprint& plan) {
  SceneObject& screen = plan.kit.Screen("story levels", kParkedRight);
  plan.kit.Header(screen.AddChild("header"), text::kStoryTitle,
                  Call(plan.hub, &GameManager::GameLevelsClose_GamePartOpen));
  SceneObject& list = screen.AddChild("level lists").AddChild("part 0");
  // The cards become children 0, 1, 2 and so on of the list, so a card's place among them equals
  // its level.
  for (std::size_t level = 0; level < kStoryLevels; ++level) AddLevelCard(plan, list, level);
  // Spans -888 to -712, which leaves 50 below the last cards.
  SceneObject& note = plan.kit.Frame(screen, kParchment, {0, -800}, {900, 176}).object();
  plan.kit.Text(note, {.at = {0, 4}, .size = {800, 144}, .font_size = 38, .color = kInk},
                text::kLevelsNote);
  plan.hub.PanelGameLevels = &screen;
  // Built as a pop-up of its own and not as a child of the screen, so it does not take part in the
  // screen's parking to the right.
  BuildUnlockPanel(plan);
}

}  // namespace tilegrove
