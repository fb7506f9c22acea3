// The cells of the board being played, and the questions that rules ask about them.
#pragma once

#include <functional>
#include <vector>

#include "core/cell.h"
#include "core/footprint.h"

namespace tilegrove {

inline constexpr int kStandardBoardSize = 9;
inline constexpr int kBoxSize = 3;

// Empty between games. Iterates row by row from the bottom left.
class Grid {
 public:
  using Group = std::vector<Cell*>;

  Grid() = default;
  Grid(int size, std::vector<Cell*> cells)
      : gridWidth(size), gridHeight(size), cells_(std::move(cells)) {}

  auto begin() const { return cells_.begin(); }
  auto end() const { return cells_.end(); }
  // Null off the board.
  Cell* At(GridPosition position) const;
  std::vector<Cell*> Where(const std::function<bool(const Cell&)>& test) const;

  // Whether the footprint lies on free cells only, with its lower left corner at `anchor`.
  bool FitsAt(const Footprint& footprint, GridPosition anchor) const;
  bool FitsAnywhere(const Footprint& footprint) const;
  // The full rows, then columns, then boxes of a standard board.
  std::vector<Group> FullGroups() const;

  int gridWidth = 0;
  int gridHeight = 0;

 private:
  std::vector<Cell*> cells_;
};

bool AllOccupied(const std::vector<Cell*>& cells);

}  // namespace tilegrove
