/*
 * Sets up flashlights from the level's digits and the wanted colours from its objectives, showing
 * the latter as icons. After a drop, lines are cleared for no points; AddShapesCheck then either
 * wins the game or deals again and tests the fit.
 */
#include "modes/flashlight_mode.h"

#include <algorithm>

namespace tilegrove {

void GameMode_9::MatchCheck() {
  ClearLines(/*points_per_group=*/0);
  ShapesGenerate();
}

void GameMode_9::SetUp(int difficulty) {
  SceneObject& icons = *BM->Panel_target_game_9;
  icons.SetActive(true);
  // Icons and both lists are filled by appending, so the last game's entries have to go first.
  icons.DestroyChildren();
  flashlights.clear();
  objective.clear();
  FillPoolWithSimpleShapes();
  BuildCheckerboard();

  const Level* level = FindLevel(FlashlightLevels(), difficulty);
  if (level == nullptr) return;
  for (Cell* cell : BM->cells) {
    if (const auto colour = DigitOf(level->At(cell->position))) {
      flashlights.emplace_back(cell->Place(prefabFlashlight).object().Get<TileFlashlight>());
      flashlights.back()->flashlight_ind = *colour;
    }
  }
  for (const int colour : level->objectives) {
    objective.push_back(static_cast<std::size_t>(colour));
    prefabObjective(icons).image = flashlightSprites.at(objective.back());
  }
}

Routine GameMode_9::AddShapesCheck() {
  co_await Wait(kSettleTime);
  if (DoColoursMatch()) {
    BM->ConditionWin();
  } else {
    Run(DealAndTestFit());
  }
}

bool GameMode_9::DoColoursMatch() const {
  std::vector<std::size_t> colours;
  colours.reserve(flashlights.size());
  for (const Ref<TileFlashlight>& flashlight : flashlights) {
    colours.push_back(flashlight->flashlight_ind);
  }
  // The flashlights come in board order and the objectives in table order, so only the number of
  // each colour counts: 2, 0, 1 matches 0, 1, 2 but not 0, 0, 0.
  return std::ranges::is_permutation(colours, objective);
}

}  // namespace tilegrove
