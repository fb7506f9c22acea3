/*
 * Holds the flashlight boards in a table built at the first call and shared by later ones. The
 * shapes are empty because GameMode_9 fills its pool with simple shapes instead.
 */
#include "modes/flashlight_mode.h"

namespace tilegrove {

// Each level needs as many objectives as its board has digits, since the two lists are compared as
// permutations. Level 2 starts with colours 0 and 1 and is won at 2 and 2. Digits and objectives
// are both indices of colours, and an objective must have an entry in flashlightSprites.
const LevelTable& FlashlightLevels() {
  // clang-format off
  static const LevelTable kLevels = {
      // 1
      {.shapes = {},
       .board = {".........",
                 ".........",
                 ".........",
                 ".........",
                 "....0....",
                 ".........",
                 ".........",
                 ".........",
                 "........."},
       .objectives = {1}},
      // 2
      {.shapes = {},
       .board = {".........",
                 ".........",
                 ".........",
                 "..0...1..",
                 ".........",
                 ".........",
                 ".........",
                 ".........",
                 "........."},
       .objectives = {2, 2}},
      // 3
      {.shapes = {},
       .board = {".........",
                 ".........",
                 ".........",
                 "....2....",
                 "...0.1...",
                 ".........",
                 ".........",
                 ".........",
                 "........."},
       .objectives = {0, 0, 0}},
  };
  // clang-format on
  return kLevels;
}

}  // namespace tilegrove
