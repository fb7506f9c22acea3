/*
 * Slides the board one step after a drop and judges the game when no arrow is left. Set-up fills
 * the queue and the icons in the same order, and Move takes one from the front of both after a
 * slide. While sliding_ is set, the board counts as unsettled.
 */
#include "modes/sliding_blocks_mode.h"

#include <algorithm>

namespace tilegrove {
namespace {

constexpr char kRing = 'o';
constexpr Duration kSlideDelay = 250ms;
constexpr Duration kPieceInterval = 50ms;
constexpr Duration kVerdictDelay = 250ms;

}  // namespace

void GameMode_11::SetUp(int difficulty) {
  SceneObject& icons = *BM->Panel_target_game_11;
  icons.SetActive(true);
  icons.DestroyChildren();
  arrowsDirections.clear();
  // A finished game leaves this set, because Move returns from its last judgement without clearing
  // it.
  sliding_ = false;
  PuzzleMode::SetUp(difficulty);
  if (level_ == nullptr) return;
  for (const char mark : level_->queue) {
    arrowsDirections.push_back(ArrowOf(mark).value());
    prefabArrow(icons).image = arrowSprites[Number(arrowsDirections.back())];
  }
}

void GameMode_11::Prepare(Cell& cell, char mark) {
  // Ring cells do not reach the base class, so they are painted but never join fieldObjective.
  mark == kRing ? cell.Paint(BM->sprCellDanger) : PuzzleMode::Prepare(cell, mark);
}

Routine GameMode_11::Move() {
  sliding_ = true;
  co_await Wait(kSlideDelay);
  if (arrowsDirections.empty()) {
    if (IsObjectiveCovered() && !BM->HasShapes()) {
      BM->ConditionWin();
    } else {
      Lose();
    }
    co_return;
  }

  const Direction direction = arrowsDirections.front();
  const std::vector<Cell*> sweep = FrontToBack(direction);
  for (Cell* cell : sweep) {
    if (SlidePiece(*cell, direction)) co_await Wait(kPieceInterval);
  }
  arrowsDirections.pop_front();
  BM->Panel_target_game_11->Child(0).Destroy();
  sliding_ = false;
  if (BM->HasShapes()) Run(LoseIfNothingFits(kVerdictDelay));
}

// In this order a line of pieces moves as a whole, and no piece moves twice.
std::vector<Cell*> GameMode_11::FrontToBack(Direction direction) const {
  std::vector<Cell*> cells(BM->cells.begin(), BM->cells.end());
  // With pieces at x = 1 and 2 sliding right, 2 goes to 3 first and 1 then follows to 2; the other
  // way round, 1 would be blocked and left behind.
  if (direction == Direction::Up || direction == Direction::Right) std::ranges::reverse(cells);
  return cells;
}

bool GameMode_11::SlidePiece(Cell& from, Direction direction) {
  Cell* to = BM->cells.At(from.position + Step(direction));
  if (!from.IsOccupied() || to == nullptr || !to->IsFree()) return false;
  from.RemovePiece();
  to->Place(BM->prefabBlock);
  return true;
}

}  // namespace tilegrove
