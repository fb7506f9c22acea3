/*
 * Runs the check after a drop as a chain reaction: covered arrows fire in waves, and the blocks
 * they lay can cover arrows for the next wave. The verdict comes once a wave is empty. Until then
 * spawnProcess reports the board as unsettled.
 */
#include "modes/arrow_fill_mode.h"

#include <algorithm>

namespace tilegrove {
namespace {

constexpr Duration kBlockInterval = 100ms;
constexpr Duration kVerdictDelay = 250ms;

}  // namespace

void GameMode_10::Stop_game_10_coroutine() {
  // A stopped CheckTest never reaches its own reset of spawnProcess, so the flag is cleared here;
  // otherwise the board would stay unsettled.
  StopRoutines();
  spawnProcess = false;
}

void GameMode_10::SetUp(int difficulty) {
  // Arrows left from the last game must not fire in this one.
  arrows.clear();
  PuzzleMode::SetUp(difficulty);
}

void GameMode_10::Prepare(Cell& cell, char mark) {
  PuzzleMode::Prepare(cell, mark);
  if (const std::optional<Direction> direction = ArrowOf(mark)) {
    cell.Paint(arrowSprites[Number(*direction)]);
    arrows.push_back({cell.position, *direction});
  }
}

Routine GameMode_10::CheckTest() {
  spawnProcess = true;
  for (bool fired = true; fired;) {
    co_await Wait(kSettleTime);
    const std::vector<Arrow> wave = TakeCoveredArrows();
    fired = !wave.empty();
    for (const Arrow& arrow : wave) {
      // Each step starts from the cell just filled and ends at the board's edge or at a cell that
      // is not free. With two free cells ahead, the blocks land 100 and 200 ms after the arrow's
      // turn begins.
      for (Cell* cell = FreeCellAhead(arrow.position, arrow.direction); cell != nullptr;
           cell = FreeCellAhead(cell->position, arrow.direction)) {
        co_await Wait(kBlockInterval);
        cell->Place(BM->prefabBlock);
      }
    }
  }
  co_await Wait(kSettleTime);
  spawnProcess = false;
  Judge(IsObjectiveCovered() && !BM->HasShapes(), kVerdictDelay);
}

std::vector<GameMode_10::Arrow> GameMode_10::TakeCoveredArrows() {
  const auto is_covered = [this](const Arrow& arrow) {
    return BM->cells.At(arrow.position)->IsOccupied();
  };
  std::vector<Arrow> covered;
  std::ranges::copy_if(arrows, std::back_inserter(covered), is_covered);
  // A fired arrow leaves the list, so it fires once and the waves must come to an end.
  std::erase_if(arrows, is_covered);
  return covered;
}

Cell* GameMode_10::FreeCellAhead(GridPosition from, Direction direction) const {
  Cell* ahead = BM->cells.At(from + Step(direction));
  return ahead != nullptr && ahead->IsFree() ? ahead : nullptr;
}

}  // namespace tilegrove
