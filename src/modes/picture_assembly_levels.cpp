/*
 * Builds ten levels from two boards: difficulties 1 to 5 use a 5 by 5 field on a board of 9, and 6
 * to 10 a 6 by 6 field on a board of 8.
 */
#include "modes/picture_assembly_mode.h"

namespace tilegrove {

const LevelTable& PictureAssemblyLevels() {
  // clang-format off
  static const Level kSmall =
      {.shapes = {},
       .board = {".........",
                 ".........",
                 "..#####..",
                 "..#####..",
                 "..#####..",
                 "..#####..",
                 "..#####..",
                 ".........",
                 "........."}};
  static const Level kLarge =
      {.shapes = {},
       .board = {"........",
                 ".######.",
                 ".######.",
                 ".######.",
                 ".######.",
                 ".######.",
                 ".######.",
                 "........"}};
  // Copies both levels, so they must be defined above it.
  static const LevelTable kLevels = {kSmall, kSmall, kSmall, kSmall, kSmall,
                                     kLarge, kLarge, kLarge, kLarge, kLarge};
  // clang-format on
  return kLevels;
}

}  // namespace tilegrove
