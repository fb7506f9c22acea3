/*
 * After each drop, copies the tiles on the field to their mirror cells as blocks, and only then
 * judges whether the field is covered.
 */
#include "modes/mirror_mode.h"

namespace tilegrove {
namespace {

constexpr char kSecondHalf = '2';

}  // namespace

void GameMode_6::SetUp(int difficulty) {
  BM->Panel_counter_game_3->SetActive(true);
  PuzzleMode::SetUp(difficulty);
}

void GameMode_6::Prepare(Cell& cell, char mark) {
  PuzzleMode::Prepare(cell, mark);
  if (mark == kSecondHalf) cell.Paint(BM->sprCellUnselected_2);
}

Routine GameMode_6::checkmatch() {
  co_await Wait(kSettleTime);
  for (const Cell* cell : fieldObjective) {
    Cell& mirror = MirrorOf(*cell);
    // A block placed here already has an occupied mirror, so meeting it later in the loop adds
    // nothing.
    if (cell->IsOccupied() && !mirror.IsOccupied()) mirror.Place(BM->prefabBlock);
  }
  Judge(IsObjectiveCovered(), kLoseDelay);
}

// Needs a level. On a board of 9, column 2 maps to 6, and 4 to itself.
Cell& GameMode_6::MirrorOf(const Cell& cell) const {
  GridPosition mirror = cell.position;
  int& flipped = level_->mirrors_rows ? mirror.row : mirror.column;
  flipped = level_->Size() - 1 - flipped;
  return *BM->cells.At(mirror);
}

}  // namespace tilegrove
