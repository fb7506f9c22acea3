/*
 * Holds the mazes in a table built at the first call. Each comes with six shapes, where a repeated
 * index, such as 4 in the first, deals that shape twice.
 */
#include "modes/maze_path_mode.h"

namespace tilegrove {

// The top line is the highest row. In level 1 the path leaves S at row 0, column 0, climbs to row
// 4, dips to row 1 between columns 5 and 7, and ends at F in row 7, column 8.
const LevelTable& MazePathLevels() {
  // clang-format off
  static const LevelTable kLevels = {
      // 1
      {.shapes = {57, 20, 31, 4, 24, 4},
       .board = {"oooooooox",
                 "oxxxxxxxF",
                 "ooooxoox#",
                 "xxxoxoxx#",
                 "######x##",
                 "#xxxx#x#x",
                 "#xooo#x#x",
                 "#xoxx###x",
                 "Sxoxxxxxx"}},
      // 2
      {.shapes = {9, 84, 42, 21, 35, 2},
       .board = {"######oxo",
                 "#xxxx#xxo",
                 "####x####",
                 "xxx#xxxx#",
                 "oooSxFx##",
                 "oxxxx###x",
                 "oxooxxxox",
                 "oxoxxooox",
                 "oooxxxxxx"}},
      // 3
      {.shapes = {41, 88, 40, 80, 4, 0},
       .board = {"Sxxxxxoxo",
                 "#xxxoxoxo",
                 "###xox###",
                 "xx##ox#x#",
                 "oxx##xFx#",
                 "oxxo#xxx#",
                 "oooo#####",
                 "xxxxxxx#x",
                 "xxxxxxxxx"}},
  };
  // clang-format on
  return kLevels;
}

}  // namespace tilegrove
