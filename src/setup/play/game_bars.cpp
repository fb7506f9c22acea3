// What stands above the board during a game: the bars, and each mode's counter or objectives.
#include "modes/flashlight_mode.h"
#include "modes/memory_pattern_mode.h"
#include "modes/sliding_blocks_mode.h"
#include "modes/tile_counter_mode.h"
#include "modes/tower_mode.h"
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// Height of the row below the top bar. The classic bar puts its counters here, and the mode panels
// have their origin here.
constexpr float kSecondRowY = 866;
constexpr Vec2 kCounterSize{280, 84};
constexpr Vec2 kIconSize{92, 92};

// Makes the two corner buttons that the classic, story and tower bars share; the caller fills the
// space between them and stores the bar where the game looks for it.
SceneObject& AddBar(const Blueprint& plan, const std::string& name, const std::string& close_icon,
                    Action close, Action restart) {
  SceneObject& bar = plan.kit.Bar(name);
  plan.kit.Round(bar, "close", close_icon, kTopLeft, std::move(close));
  plan.kit.Round(bar, "restart", "icon_restart", kTopRight, std::move(restart));
  return bar;
}

void BuildClassicBar(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  SceneObject& bar =
      AddBar(plan, "classic bar", "icon_home", Call(hub, &GameManager::GameChallengeClose),
             Call(hub, &GameManager::GameChallengeRestart));
  // The score is a child of this plate, so its position counts from the plate's centre and not
  // from the bar's.
  SceneObject& plate = kit.Frame(bar, kPlate, {0, kTopBarY}, {420, 128}).object();
  hub.TxtScore = &Kit::Figure(plate, {.size = {340, 120}, .font_size = 84, .color = kGold});
  plan.board.TxtBestScore = &kit.Counter(bar, "crown", {-160, kSecondRowY}, kCounterSize);
  hub.TxtCoinsInGame = &kit.Counter(bar, "coin", {160, kSecondRowY}, kCounterSize);
  // This bar is handed to the board, while the story and tower bars go to the hub.
  plan.board.Panel_score_game_0 = &bar;
}

void BuildStoryBar(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  SceneObject& bar =
      AddBar(plan, "story bar", "icon_map", Call(hub, &GameManager::GameChallengeClose),
             Call(hub, &GameManager::GameChallengeRestart));
  hub.TxtModeName = &plan.kit.Ribbon(bar, {0, kTopBarY + 6}, 0.88F, std::nullopt);
  hub.Panel_inGame_UI = &bar;
}

void BuildTowerBar(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  SceneObject& bar =
      AddBar(plan, "tower bar", "icon_back", Call(hub, &GameManager::TowerChallengeClose),
             Call(hub, &GameManager::TowerChallengeRestart));
  // The plate spans x from -350 to 10 and the coin counter below from 30 to 350, which leaves a
  // gap of 20. Widening either means moving the other.
  SceneObject& plate = kit.Frame(bar, kPlate, {-170, kTopBarY}, {360, 108}).object();
  kit.Text(plate, {.at = {-56, 0}, .size = {190, 80}, .font_size = 50}, text::kTowerFloor);
  hub.txt_tower_level_number =
      &Kit::Figure(plate, {.at = {96, 0}, .size = {100, 90}, .font_size = 64, .color = kGold});
  hub.TxtCoinsInTower = &kit.Counter(bar, "coin", {190, kTopBarY}, {320, 108});
  hub.Panel_inTowerGame_UI = &bar;
}

SceneObject& AddModePanel(const Blueprint& plan, const std::string& name) {
  SceneObject& panel = plan.kit.Bar(name);
  // An object's own position is in world units here, while the constant is in pixels, hence the
  // division. Whatever is then put on the panel counts from the second row.
  panel.position.y += kSecondRowY / kPixelsPerUnit;
  return panel;
}

// Adds to a row of icons, which it keeps centred.
SceneObject& AddToRow(SceneObject& row, float spacing) {
  // Added before the positions are worked out, so that the new object counts as part of the row.
  // Every child gets a place, so a row must hold nothing but its icons.
  SceneObject& added = row.AddChild("objective");
  // The row's left end. Three icons with a spacing of 116 start at -116 and end up at -116, 0 and
  // 116; a single icon stands at 0.
  float x = -spacing * static_cast<float>(row.children().size() - 1) / 2;
  // `std::exchange` hands out the current x and moves it on by one spacing for the next icon.
  for (const auto& icon : row.children()) icon->position.x = std::exchange(x, x + spacing);
  return added;
}

// Has the signature of a sprite template, so it serves as a prefab as it stands. The sprite starts
// without an image and has only its size; the user of the prefab supplies the picture.
Sprite& MakeIcon(SceneObject& row) { return AddToRow(row, 116).Add<Sprite>(nullptr, kIconSize); }

// Builds an icon with a number beside it. The object carries two sprites, first the plate and then
// the icon, and the icon is the one returned. The number is a child of the same object, so it is
// reached through the returned sprite's object.
Template<Sprite> CountedIcon(const Image* plate) {
  return [plate](SceneObject& row) -> Sprite& {
    // The plates are 204 wide, so a spacing of 230 leaves 26 between neighbours.
    SceneObject& object = AddToRow(row, 230);
    object.Add<Sprite>(plate, Vec2{204, 84}).border = kPlate.border;
    Kit::Figure(object, {.at = {42, 0}, .size = {90, 80}, .font_size = 50});
    auto& icon = object.Add<Sprite>(nullptr, kIconSize);
    // Moves only the icon to the left half of the plate; the object stays at the plate's centre,
    // which is what `AddToRow` positions.
    icon.offset = {-58, 0};
    return icon;
  };
}

void BuildModePanels(const Blueprint& plan) {
  BoardManager& board = plan.board;
  board.Panel_counter_game_3 = &AddModePanel(plan, "countdown");
  plan.ModeOf<GameMode_3>(Mode::MemoryPattern).txt_counter_game_3 =
      &Kit::Figure(*board.Panel_counter_game_3,
                   {.at = {0, -1420}, .size = {400, 300}, .font_size = 220, .color = kGold});

  board.Panel_target_game_4 = &AddModePanel(plan, "crystal objectives");
  // These objectives carry a number each, unlike the bare icons that the colour objectives and the
  // arrow queue get from `MakeIcon`.
  plan.ModeOf<GameMode_4>(Mode::Tower).prefabObjective = CountedIcon(plan.kit.Art(kPlate.image));

  board.Panel_target_game_5 = &AddModePanel(plan, "tile counter");
  plan.ModeOf<GameMode_5>(Mode::TileCounter).txt_target_game_5 =
      &plan.kit.Counter(*board.Panel_target_game_5, "menu_classic", {}, {380, 92});

  board.Panel_target_game_9 = &AddModePanel(plan, "colour objectives");
  plan.ModeOf<GameMode_9>(Mode::Flashlight).prefabObjective = MakeIcon;

  board.Panel_target_game_11 = &AddModePanel(plan, "arrow queue");
  plan.ModeOf<GameMode_11>(Mode::SlidingBlocks).prefabArrow = MakeIcon;
}

}  // namespace

void BuildGameBars(const Blueprint& plan) {
  BuildClassicBar(plan);
  BuildStoryBar(plan);
  BuildTowerBar(plan);
  BuildModePanels(plan);
}

}  // namespace tilegrove
