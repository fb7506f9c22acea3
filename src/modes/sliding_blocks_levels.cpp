/*
 * Holds the levels of the sliding mode: the shapes to deal, the drawn board and the arrows along
 * which it slides.
 */
#include "modes/sliding_blocks_mode.h"

namespace tilegrove {

// Each queue holds one arrow fewer than there are shapes, because Move judges the game on the
// first drop that finds the queue empty: level 1 deals 4 shapes and slides 3 times, so the fourth
// drop decides. The table must outlive the mode, which keeps a reference to it.
const LevelTable& SlidingBlocksLevels() {
  // clang-format off
  static const LevelTable kLevels = {
      // 1
      {.shapes = {6, 4, 0, 1},
       .board = {".........",
                 ".........",
                 "..ooooo..",
                 "..o###o..",
                 "..o###o..",
                 "..o###o..",
                 "..ooooo..",
                 ".........",
                 "........."},
       .queue = "^^<"},
      // 2
      {.shapes = {93, 1, 1, 27, 92},
       .board = {".........",
                 "...ooo...",
                 "..oo#oo..",
                 ".oo###oo.",
                 ".o#####o.",
                 ".oo###oo.",
                 "..oo#oo..",
                 "...ooo...",
                 "........."},
       .queue = "v>^<"},
      // 3
      {.shapes = {64, 11, 40, 0, 66, 89},
       .board = {"...ooo...",
                 "..oo#oo..",
                 ".oo###oo.",
                 "oo#####oo",
                 "o#######o",
                 "oo#####oo",
                 ".oo###oo.",
                 "..oo#oo..",
                 "...ooo..."},
       .queue = "<^>><"},
  };
  // clang-format on
  return kLevels;
}

}  // namespace tilegrove
