/*
 * Answers the rules' questions about the board from one flat list of cells stored row after row.
 * Fit tests go through `At`, whose null for places off the board makes an overhanging shape fail
 * like one on a taken cell. The grid itself changes no cell.
 */
#include "core/grid.h"

#include <algorithm>

namespace tilegrove {

Cell* Grid::At(GridPosition position) const {
  const auto [row, column] = position;
  if (row < 0 || row >= gridHeight || column < 0 || column >= gridWidth) return nullptr;
  return *(cells_.begin() + std::ptrdiff_t{row} * gridWidth + column);
}

std::vector<Cell*> Grid::Where(const std::function<bool(const Cell&)>& test) const {
  std::vector<Cell*> found;
  std::ranges::copy_if(cells_, std::back_inserter(found), [&](Cell* cell) { return test(*cell); });
  return found;
}

// `all_of` is true for an empty list, so without the first test a shape of unknown form would fit
// everywhere.
bool Grid::FitsAt(const Footprint& footprint, GridPosition anchor) const {
  return !footprint.empty() && std::ranges::all_of(footprint, [&](GridPosition tile) {
    const Cell* cell = At(anchor + tile);
    return cell != nullptr && cell->IsFree();
  });
}

bool Grid::FitsAnywhere(const Footprint& footprint) const {
  // Trying the cells as anchors is enough, because the anchor is the lower left corner of the
  // bounding box and must itself lie on the board, even where the shape has no tile there.
  return std::ranges::any_of(cells_,
                             [&](const Cell* cell) { return FitsAt(footprint, cell->position); });
}

std::vector<Grid::Group> Grid::FullGroups() const {
  std::vector<Group> full;
  for (const GridPosition extent :
       {GridPosition{1, kStandardBoardSize}, GridPosition{kStandardBoardSize, 1},
        GridPosition{kBoxSize, kBoxSize}}) {
    for (int row = 0; row < gridHeight; row += extent.row) {
      for (int column = 0; column < gridWidth; column += extent.column) {
        Group group;
        for (int i = 0; i < kStandardBoardSize; ++i) {
          // One formula walks all three kinds of group. For i = 5 a row gives column + 5, a column
          // gives row + 5, and a box gives row + 1, column + 2. The board must be nine by nine, or
          // `At` could put nulls into the group.
          group.push_back(At({row + i / extent.column, column + i % extent.column}));
        }
        if (AllOccupied(group)) full.push_back(std::move(group));
      }
    }
  }
  return full;
}

bool AllOccupied(const std::vector<Cell*>& cells) {
  return std::ranges::all_of(cells, &Cell::IsOccupied);
}

}  // namespace tilegrove
