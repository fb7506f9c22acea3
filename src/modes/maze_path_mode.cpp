/*
 * Turns maze marks into cells and, shortly after each drop, judges whether the objective is
 * covered.
 */
#include "modes/maze_path_mode.h"

namespace tilegrove {
namespace {

constexpr char kStart = 'S';
constexpr char kFinish = 'F';
constexpr char kSidePassage = 'o';
constexpr char kWall = 'x';
constexpr Duration kCheckDelay = 250ms;
constexpr Duration kVerdictDelay = 250ms;

}  // namespace

void GameMode_13::Prepare(Cell& cell, char mark) {
  // Walls and side passages return before PuzzleMode::Prepare, which handles just the cells of the
  // way. Start and finish are painted after it, so their pictures are the ones that stay.
  if (mark == kWall) return cell.MakeDanger(BM->sprCellDanger);
  if (mark == kSidePassage) return cell.Paint(BM->sprCellUnselected_1);
  PuzzleMode::Prepare(cell, mark);
  if (mark == kStart) cell.Paint(BM->sprCellStart);
  if (mark == kFinish) cell.Paint(BM->sprCellFinish);
}

Routine GameMode_13::checkMatch() {
  co_await Wait(kCheckDelay);
  Judge(IsObjectiveCovered(), kVerdictDelay);
}

}  // namespace tilegrove
