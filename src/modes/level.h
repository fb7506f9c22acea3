// Level tables draw their boards as the player sees them; each mode says what its marks mean.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/grid_position.h"

namespace tilegrove {

struct Level {
  std::vector<int> shapes;              // Indices into `BoardManager::Shapes`, in dealing order.
  std::vector<std::string_view> board;  // Square, top row first.
  bool mirrors_rows = false;            // Mirror: top to bottom rather than left to right.
  std::string_view queue{};             // Sliding blocks: the arrows, first to act first.
  std::vector<int> objectives{};        // Tower: crystals of each kind. Flashlight: colours wanted.

  int Size() const { return static_cast<int>(board.size()); }
  char At(GridPosition position) const {
    return board.at(static_cast<std::size_t>(Size() - 1 - position.row))
        .at(static_cast<std::size_t>(position.column));
  }
};

using LevelTable = std::vector<Level>;

// In every mode a cell outside the field, or a plain one on a line-clearing board.
inline constexpr char kBlank = '.';

// Difficulties count from 1. Null for one that the table does not have.
template <class Table>
const typename Table::value_type* FindLevel(const Table& table, int difficulty) {
  const bool known = difficulty >= 1 && difficulty <= std::ssize(table);
  return known ? &table[static_cast<std::size_t>(difficulty - 1)] : nullptr;
}

constexpr std::optional<Direction> ArrowOf(char mark) {
  const std::size_t index = std::string_view("^v<>").find(mark);
  return index < kDirections.size() ? std::optional(kDirections[index]) : std::nullopt;
}

constexpr std::optional<std::size_t> DigitOf(char mark) {
  if (mark < '0' || mark > '9') return std::nullopt;
  return static_cast<std::size_t>(mark - '0');
}

}  // namespace tilegrove
