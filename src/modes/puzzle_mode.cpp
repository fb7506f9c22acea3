/*
 * Builds a drawn level and decides after a drop whether it is won, lost or still open.
 */
#include "modes/puzzle_mode.h"

namespace tilegrove {

void PuzzleMode::SetUp(int difficulty) {
  fieldObjective.clear();
  level_ = FindLevel(levels_, difficulty);
  // FillPool and Prepare are skipped, so fieldObjective stays empty.
  if (level_ == nullptr) return BuildBoard(0, {});
  FillPool(level_->shapes);
  BuildBoard(level_->Size(), [this](Cell& cell) {
    const char mark = level_->At(cell.position);
    mark == kBlank ? cell.Close() : Prepare(cell, mark);
  });
}

void PuzzleMode::Prepare(Cell& cell, char /*mark*/) {
  cell.Paint(BM->sprCellUnselected_1);
  fieldObjective.push_back(&cell);
}

Routine PuzzleMode::DealOnly() {
  co_await Wait(kSettleTime);
  DealIfOutOfShapes();
}

void PuzzleMode::Judge(bool solved, Duration lose_delay) {
  if (solved) {
    BM->ConditionWin();
  } else {
    Run(LoseIfNothingFits(lose_delay));
  }
}

void PuzzleMode::JudgeStrictly(bool solved) {
  // An unsolved board with no shapes left loses here, without the delayed fit test that Judge
  // would start.
  if (solved || BM->HasShapes()) {
    Judge(solved, kSettleTime);
  } else {
    Lose();
  }
}

}  // namespace tilegrove
