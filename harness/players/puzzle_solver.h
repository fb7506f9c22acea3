// Finds drops that win a puzzle, and plays drops by touch. The solver has its own model of the
// rules and shares only the level tables with the game, so each is a check on the other.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/grid_position.h"
#include "core/mode.h"
#include "driver/game_driver.h"

namespace tilegrove {

struct Drop {
  std::size_t slot = 0;  // The shape's index in its deal, not renumbered as shapes leave.
  GridPosition corner;   // The cell for the lower left corner of its bounding box.
};

// The last drop wins. Nothing if no way is found, if the mode deals at random, or if the difficulty
// has no level data.
std::optional<std::vector<Drop>> SolvePuzzle(Mode mode, int difficulty);

// For a game whose deal has arrived and is still whole. The board settles after each drop. After a
// new deal the slots count in that one; a refused drop changes nothing, and those that come after
// the end of the game are left out. Throws `std::invalid_argument` for a slot that holds no shape.
void PlayDrops(GameDriver& game, std::span<const Drop> drops);

}  // namespace tilegrove
