/*
 * Links the contacts of single tiles to the drop of a whole shape. Each tile keeps its own target
 * cell; the shape gathers these, lights them when none is missing, and on release passes the tiles
 * to their cells before the mode judges the board. The geometry below turns rows and columns into
 * y and x.
 */
#include "core/shape.h"

#include <algorithm>

#include "core/board_manager.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

Vec2 InUnits(GridPosition position) {
  return {static_cast<float>(position.column), static_cast<float>(position.row)};
}

}  // namespace

// The base reads `covers` before it is moved from, and `TilesMaxCount` relies on `footprint` being
// declared before it.
Shape::Shape(SceneObject& object, BoardManager& board, Footprint covers)
    : Draggable(object, board, PixelSizeOf(covers)),
      footprint(std::move(covers)),
      TilesMaxCount(static_cast<int>(footprint.size())) {}

// The count is taken afresh from the tiles' targets, so a tile that reports twice is not counted
// twice.
void Shape::AddCollisionCount() {
  const std::vector<Cell*> targets = TargetCells();
  TilesCollisionCount = static_cast<int>(targets.size());
  if (TilesCollisionCount != TilesMaxCount) return;
  for (Cell* cell : targets) {
    if (BM.CurrentGameMode->CanAnchorOn(*cell)) cell->Select();
  }
}

void Shape::RemoveCollisionCount() {
  --TilesCollisionCount;
  for (Cell* cell : TargetCells()) cell->Unselect();
}

bool Shape::CheckPlaceFree() const { return BM.cells.FitsAnywhere(footprint); }

bool Shape::Drop() {
  GameModeBase& mode = *BM.CurrentGameMode;
  if (TilesCollisionCount != TilesMaxCount || !mode.IsBoardSettled()) return false;
  BM.GM->AudioPutBlock();
  if (std::ranges::none_of(TargetCells(), [&](Cell* cell) { return mode.CanAnchorOn(*cell); })) {
    return false;
  }

  // Landing moves the tiles out of this shape and into their cells, so they outlive it when a
  // successful drop destroys it. The move is counted before `MatchCheck`, so that the routines
  // started there note the new number.
  for (Tile* tile : Tiles()) tile->SetNewPos();
  ++BM.moves;
  mode.MatchCheck();
  mode.Game_5_AddCounter(TilesMaxCount);
  BM.GM->AddScore(TilesMaxCount);
  return true;
}

std::vector<Cell*> Shape::TargetCells() const {
  std::vector<Cell*> targets;
  for (const Tile* tile : Tiles()) {
    if (tile->CellTarget) targets.push_back(tile->CellTarget.get());
  }
  return targets;
}

Vec2 PixelSizeOf(const Footprint& footprint) { return InUnits(Extent(footprint)) * kPixelsPerUnit; }

Vec2 PlaceInShape(const Footprint& footprint, GridPosition tile) {
  // Centres the tiles on the shape's origin: for "##" the extent less one, halved, is 0.5, so the
  // tiles lie at x -0.5 and 0.5.
  return InUnits(tile) - (InUnits(Extent(footprint)) - Vec2{1, 1}) / 2;
}

}  // namespace tilegrove
