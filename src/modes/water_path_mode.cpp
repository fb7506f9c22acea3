/*
 * Lays out the water and marks where the path may grow. Prepare places the source and remembers
 * the target, and SetDottedCell marks the free neighbours of whatever is built. After a drop the
 * marks are renewed first, and a delayed check then looks for a win or a loss.
 */
#include "modes/water_path_mode.h"

namespace tilegrove {
namespace {

constexpr char kSource = 'A';
constexpr char kTarget = 'B';
constexpr char kBarrier = 'x';
constexpr Duration kCheckDelay = 250ms;

}  // namespace

void GameMode_12::MatchCheck() {
  SetDottedCell();
  Run(checkMatch());
}

void GameMode_12::SetUp(int difficulty) {
  PuzzleMode::SetUp(difficulty);
  // Without a level, Prepare sets no pointB for checkMatch to judge, so the game is lost at once.
  if (level_ == nullptr) return Lose();
  SetDottedCell();
}

void GameMode_12::Prepare(Cell& cell, char mark) {
  cell.Paint(BM->sprCellWater);
  if (mark == kSource) {
    cell.Place(BM->prefabBlock);
  } else if (mark == kTarget) {
    cell.Paint(BM->sprCellWaterTarget);
    pointB = &cell;
  } else if (mark == kBarrier) {
    cell.MakeDanger(BM->sprCellDanger);
    cell.barrier = true;
  }
}

void GameMode_12::SetDottedCell() {
  for (const Cell* built : BM->cells.Where(&Cell::IsOccupied)) {
    for (const Direction direction : kDirections) {
      Cell* beside = BM->cells.At(built->position + Step(direction));
      // The target is never dotted and keeps its own look; a shape reaches it by covering a dotted
      // cell as well.
      if (beside == nullptr || beside->IsOccupied() || beside->barrier || beside == pointB.get()) {
        continue;
      }
      beside->game_mode_12_dotted = true;
      beside->Paint(BM->sprCellWaterDotted);
    }
  }
}

// There is no fit test: a game whose shapes cannot be laid stays open until it is restarted.
Routine GameMode_12::checkMatch() {
  co_await Wait(kCheckDelay);
  if (pointB->IsOccupied()) {
    BM->ConditionWin();
  } else if (!BM->HasShapes()) {
    Lose();
  }
}

}  // namespace tilegrove
