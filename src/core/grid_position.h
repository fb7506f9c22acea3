// A place on the board, or a step across it. Row 0 is the bottom row, column 0 the left one.
#pragma once

#include <array>
#include <compare>
#include <cstddef>

namespace tilegrove {

struct GridPosition {
  int row = 0;
  int column = 0;

  friend constexpr GridPosition operator+(GridPosition a, GridPosition b) {
    return {a.row + b.row, a.column + b.column};
  }
  friend constexpr GridPosition operator-(GridPosition a, GridPosition b) {
    return {a.row - b.row, a.column - b.column};
  }
  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads the generated comparison with 0
  friend constexpr auto operator<=>(GridPosition, GridPosition) = default;
};

enum class Direction { Up, Down, Left, Right };

inline constexpr std::array kDirections = {Direction::Up, Direction::Down, Direction::Left,
                                           Direction::Right};

constexpr std::size_t Number(Direction direction) { return static_cast<std::size_t>(direction); }

constexpr GridPosition Step(Direction direction) {
  constexpr std::array<GridPosition, 4> kSteps = {{{1, 0}, {-1, 0}, {0, -1}, {0, 1}}};
  return kSteps[Number(direction)];
}

}  // namespace tilegrove
