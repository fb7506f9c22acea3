/*
 * Runs the classic game, whose difficulty follows the score. Before each deal the score picks a
 * step, which selects the pool to deal from and may close one board cell. Between steps the last
 * difficulty stays in force.
 */
#include "core/classic_mode.h"

#include <limits>
#include <optional>

#include "core/board_manager.h"
#include "core/classic_pools.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

struct DifficultyStep {
  int lowest_score;
  int highest_score;
  std::optional<GridPosition> danger_cell{};
};

// Difficulties 1 to 20. A score between two steps leaves the difficulty as it is.
constexpr auto kDifficultySteps = std::to_array<DifficultyStep>({
    {0, 49},
    {51, 99},
    {101, 149},
    {151, 199},
    {201, 249},
    {251, 299, GridPosition{4, 4}},
    {301, 449},
    {451, 499},
    {501, 549, GridPosition{1, 1}},
    {551, 649},
    {651, 749},
    {751, 799, GridPosition{7, 7}},
    {801, 899},
    {901, 999},
    {1001, 1049, GridPosition{7, 1}},
    {1051, 1149},
    {1151, 1249},
    {1251, 1299, GridPosition{1, 7}},
    {1301, 1399},
    {1401, std::numeric_limits<int>::max()},
});

}  // namespace

void GameMode_Classic::StartMode(int /*indexDifficultyBegin*/) {
  BM->ResetBoosters();
  current_difficulty = 0;
  GM->MainMenuClose();
  BM->Panel_score_game_0->SetActive(true);
  BM->ShowBestScore();
  GM->game_mode_selected = mode;
  GM->ResetScore();
  GM->GameChallengeStart();
  // The score is already reset and the board must exist before the first deal: score 0 gives
  // difficulty 1, so the pool index starts at 0, and a step may need a cell to close.
  BuildCheckerboard();
  ShapesGenerate();
  BM->canShapeMove = true;
}

void GameMode_Classic::ShapesGenerate() {
  DifficultyCalc();
  // Past the last pool only the danger cells make the game harder.
  if (current_difficulty <= kClassicPools.size()) FillPool(kClassicPools[current_difficulty - 1]);
  GameModeBase::ShapesGenerate();
}

void GameMode_Classic::DifficultyCalc() {
  for (std::size_t i = 0; i < kDifficultySteps.size(); ++i) {
    const DifficultyStep& step = kDifficultySteps[i];
    // Both bounds are inclusive. A score of 275 gives difficulty 6 and closes {4, 4}; a score of
    // 50 matches no step.
    if (GM->Score < step.lowest_score || GM->Score > step.highest_score) continue;
    current_difficulty = i + 1;
    if (step.danger_cell) BM->cells.At(*step.danger_cell)->MakeDanger(BM->sprCellDanger);
  }
}

}  // namespace tilegrove
