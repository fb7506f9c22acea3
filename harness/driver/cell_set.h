// Sets of board cells as bits, for the players that search ahead.
#pragma once

#include <bit>
#include <cstdint>

#include "core/grid_position.h"

namespace tilegrove {

// One bit a cell, row by row. Rows are longer than any board, so a step sideways cannot wrap round.
using Cells = __uint128_t;
inline constexpr int kRowBits = 10;

inline Cells Only(GridPosition cell) { return Cells{1} << (cell.row * kRowBits + cell.column); }

inline int Count(Cells cells) {
  constexpr int kWordBits = 64;
  return std::popcount(static_cast<std::uint64_t>(cells)) +
         std::popcount(static_cast<std::uint64_t>(cells >> kWordBits));
}

inline bool IsWithin(Cells part, Cells whole) { return (part & ~whole) == 0; }

}  // namespace tilegrove
