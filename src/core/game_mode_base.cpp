/*
 * Carries a mode from building its board to losing. A drop leads to `MatchCheck`, which clears
 * full lines and then starts a routine that waits, deals if the panel is empty, waits again and
 * tests which shapes still fit. `BM->moves` links these routines to the player: each notes the
 * count before a wait and gives up if it has changed afterwards.
 */
#include "core/game_mode_base.h"

#include <algorithm>

#include "core/board_manager.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

// Centres a standard board across the screen and lifts it clear of the shapes panel.
constexpr Vec2 kOriginDivisor{-2.25F, -3.25F};

}  // namespace

// Lines go first, so that the fit test sees the cells they have freed.
void GameModeBase::MatchCheck() {
  ClearLines(kPointsPerGroup);
  ShapesGenerate();
}

Random& GameModeBase::random() const { return runtime().host().random; }

void GameModeBase::BuildBoard(int size, const std::function<void(Cell&)>& prepare) {
  const float span = static_cast<float>(size) * BM->cellDistance;
  // Nine cells a distance d apart span 9d, and 9d / -2.25 is -4d, so column 4 stands at the mode
  // object's own x.
  const Vec2 origin =
      object().World().position + Vec2{span / kOriginDivisor.x, span / kOriginDivisor.y};
  BM->Board->SetActive(true);

  std::vector<Cell*> cells;
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      Cell& cell = BM->prefabCell(*BM->Board);
      cell.position = {row, column};
      cell.CellSpriteSelected = BM->sprCellSelected;
      cell.object().Rename("Cell_" + std::to_string(row) + "_" + std::to_string(column));
      cell.object().SetWorldPosition(
          origin + Vec2{static_cast<float>(column), static_cast<float>(row)} * BM->cellDistance);
      prepare(cell);
      cells.push_back(&cell);
    }
  }
  // The grid is handed over only when complete. While `prepare` runs, `BM->cells` is still the
  // former grid, so `prepare` must work on the cell it is given.
  BM->cells = Grid(size, std::move(cells));
}

void GameModeBase::BuildCheckerboard() {
  BuildBoard(kStandardBoardSize, [this](Cell& cell) {
    // Adding the box row and box column makes neighbouring boxes differ. Row 4, column 7 gives 1 +
    // 2 = 3, which is odd and takes the second sprite.
    const int box = cell.position.row / kBoxSize + cell.position.column / kBoxSize;
    cell.Paint(box % 2 == 0 ? BM->sprCellUnselected_1 : BM->sprCellUnselected_2);
  });
}

void GameModeBase::FillPool(std::span<const int> shapes) {
  shapes_level.clear();
  for (const int index : shapes) {
    shapes_level.push_back(BM->Shapes.at(static_cast<std::size_t>(index)));
  }
}

// Cells are gathered before any piece is hit, because a breaking piece opens its cell. A piece
// where a full row and a full box cross takes one hit, though both groups score.
void GameModeBase::ClearLines(int points_per_group) {
  std::vector<Cell*> hit;
  for (const Grid::Group& group : BM->cells.FullGroups()) {
    GM->AddScore(points_per_group);
    for (Cell* cell : group) {
      if (std::ranges::find(hit, cell) == hit.end()) hit.push_back(cell);
    }
  }
  for (Cell* cell : hit) {
    cell->Unselect();
    cell->Piece()->TileDestroy();
  }
}

Routine GameModeBase::AddShapesCheck() {
  co_await Wait(kSettleTime);
  Run(DealAndTestFit());
}

Routine GameModeBase::DealAndTestFit() {
  DealIfOutOfShapes();
  const int moves = BM->moves;
  co_await Wait(kSettleTime);
  // A move in between may have emptied the panel, and has started a check of its own.
  if (BM->moves == moves) Run(LoseIfNothingFits(kLoseDelay));
}

void GameModeBase::DealIfOutOfShapes() {
  if (!BM->HasShapes()) Deal(BM->ShapesHome());
}

// Shapes are dimmed or restored at once, and only the loss waits. With no shapes in the panel
// nothing fits, so a deal has to come first.
Routine GameModeBase::LoseIfNothingFits(Duration delay) {
  const int moves = BM->moves;
  const bool any_fits = RunFitTest();
  co_await Wait(delay);
  // A piece out may still open the board; its return judges the board again.
  if (!any_fits && BM->moves == moves && !BM->IsPieceOut()) Lose();
}

void GameModeBase::Lose() { BM->ConditionLose(); }

// Has no early exit, since each shape must be enabled or dimmed even after one has been found to
// fit.
bool GameModeBase::RunFitTest() const {
  bool any_fits = false;
  for (Shape* shape : BM->DealtShapes()) {
    if (shape->CheckPlaceFree()) {
      shape->ShapeEnable();
      any_fits = true;
    } else {
      shape->ShapeDisable();
    }
  }
  return any_fits;
}

}  // namespace tilegrove
