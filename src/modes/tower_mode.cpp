/*
 * Runs a tower level from its selection to the last crystal collected. StartMode loads the counts
 * in objective, shows them and sets the board before the first deal. CrystalRemove lowers the
 * counts, and KindsWanted reads them both to choose crystals for new shapes and to tell when
 * nothing is left to collect.
 */
#include "modes/tower_mode.h"

#include <algorithm>

#include "meta/task_manager.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr char kDanger = 'x';
// The last of the four dealt shapes never carries the crystal.
constexpr std::size_t kCrystalCarriers = 3;

}  // namespace

void GameMode_4::StartMode(int /*indexDifficultyBegin*/) {
  BM->ResetBoosters();
  GM->game_mode_selected = mode;
  GM->tower_level_selected = GM->SelectedTowerProgress().LeadingDone();
  GM->txt_tower_level_number->ShowNumber(GM->TowerLevelNumber());
  GM->TowerChallengeStart();

  const Level& level = TowerLevels().at(GM->tower_level_selected);
  FillPool(level.shapes);
  std::ranges::copy(level.objectives, objective.begin());
  ShowObjectives();
  BuildCheckerboard();
  PlacePieces(level);
  // The deal reads both the pool and the counts, so it has to come after they are filled.
  ShapesGenerate();
  BM->canShapeMove = true;
}

void GameMode_4::CrystalRemove(std::size_t crystal_index) {
  // A kind whose count started at 0 has no label from ShowObjectives, so this return also keeps
  // the next line from using one.
  if (objective[crystal_index] == 0) return;
  txt_objective[crystal_index]->ShowNumber(--objective[crystal_index]);
  // Rewards and progress follow only if ConditionWinTower accepts the win.
  if (!KindsWanted().empty() || !BM->ConditionWinTower()) return;
  GM->MarkTowerLevelDone();
  GM->TM->TaskCheckReward(GM->TowerLevelNumber(), TaskSlot::TowerLower);
  GM->TM->TaskCheckReward(GM->TowerLevelNumber(), TaskSlot::TowerUpper);
  GM->TowerProgressCalc();
}

void GameMode_4::Deal(SceneObject& panel) {
  const std::size_t carrier = random().Below(kCrystalCarriers);
  DealFour(shapes_level, panel, random(), [&](std::size_t turn, const Shape& shape) {
    if (turn == carrier) AddCrystalTile(shape);
  });
}

void GameMode_4::ShowObjectives() {
  BM->Panel_target_game_4->SetActive(true);
  BM->Panel_target_game_4->DestroyChildren();
  for (const std::size_t kind : KindsWanted()) {
    Sprite& icon = prefabObjective(*BM->Panel_target_game_4);
    icon.image = crystalSprites[kind];
    txt_objective[kind] = icon.object().Child(0).Get<Label>();
    txt_objective[kind]->ShowNumber(objective[kind]);
  }
}

void GameMode_4::PlacePieces(const Level& level) {
  for (Cell* cell : BM->cells) {
    const char mark = level.At(cell->position);
    if (mark == kDanger) cell->MakeDanger(BM->sprCellDanger);
    if (const auto kind = DigitOf(mark)) MakeCrystal(cell->Place(BM->prefabCrystal), *kind);
  }
}

void GameMode_4::AddCrystalTile(const Shape& shape) {
  const std::vector<std::size_t> kinds = KindsWanted();
  if (kinds.empty()) return;
  const std::vector<Tile*> tiles = shape.Tiles();
  Tile& tile = *tiles[random().Below(tiles.size())];
  // The list names each wanted kind once, so with counts of 9, 0, 1 and 0 the draw is between
  // kinds 0 and 2, without regard to how many are left of each.
  MakeCrystal(tile, kinds[random().Below(kinds.size())]);
}

void GameMode_4::MakeCrystal(Tile& tile, std::size_t kind) const {
  tile.blockType = BlockType::blockCrystal;
  tile.crystal_ind = kind;
  // A kind of 4 or more, such as from a digit 7 on the board, makes at() throw.
  tile.sprite().image = crystalSprites.at(kind);
}

std::vector<std::size_t> GameMode_4::KindsWanted() const {
  std::vector<std::size_t> kinds;
  for (std::size_t kind = 0; kind < kCrystalKinds; ++kind) {
    if (objective[kind] > 0) kinds.push_back(kind);
  }
  return kinds;
}

}  // namespace tilegrove
