// One puzzle that cannot be won would lock the rest of the story for good.
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "driver/game_driver.h"
#include "modes/story_mode.h"
#include "players/puzzle_solver.h"

namespace tilegrove {
namespace {

struct PuzzleSet {
  const char* name;
  Mode mode;
  int count;
};

// GoogleTest finds this by overload and uses it for the test names, so each name must be unique
// and made of letters, digits and underscores.
void PrintTo(const PuzzleSet& set, std::ostream* out) { *out << set.name; }

constexpr auto kPuzzleSets = std::to_array<PuzzleSet>({
    {"OutlineFill", Mode::OutlineFill, 36},
    {"MemoryPattern", Mode::MemoryPattern, 30},
    {"Mirror", Mode::Mirror, 42},
    {"ArrowFill", Mode::ArrowFill, 30},
    {"SlidingBlocks", Mode::SlidingBlocks, 3},
    {"WaterPath", Mode::WaterPath, 30},
    {"MazePath", Mode::MazePath, 3},
    {"PictureAssembly", Mode::PictureAssembly, 10},
});

// Casting to a reference throws for a mode that is not a story mode, so a wrong entry in the table
// fails loudly.
int BuiltInLevels(Mode mode) {
  const GameDriver game;
  return dynamic_cast<const StoryMode&>(*game.board().GameModes.at(Number(mode))).LevelCount();
}

testing::AssertionResult IsWonByTouch(Mode mode, int difficulty) {
  const std::optional<std::vector<Drop>> drops = SolvePuzzle(mode, difficulty);
  if (!drops) return testing::AssertionFailure() << "the solver finds no way";
  GameDriver game;
  game.Start(mode, difficulty);
  PlayDrops(game, *drops);
  // The number of moves must match as well: if the panel opened after four of five planned drops,
  // the win came without the last drop and the puzzle counts as failed.
  if (!game.Shows("win panel") || game.board().moves != std::ssize(*drops)) {
    return testing::AssertionFailure()
           << game.board().moves << " of " << drops->size() << " drops were taken, and left "
           << testing::PrintToString(game.BoardDrawing());
  }
  return testing::AssertionSuccess();
}

using Puzzles = testing::TestWithParam<PuzzleSet>;

TEST_P(Puzzles, EveryOneIsWonByTouchWithItsLastDrop) {
  const PuzzleSet& set = GetParam();
  // A level added to a mode without raising its count here fails at once instead of going
  // untested.
  ASSERT_EQ(BuiltInLevels(set.mode), set.count);
  for (int difficulty = 1; difficulty <= set.count; ++difficulty) {
    // Expects rather than asserts, so one run names each difficulty that fails.
    EXPECT_TRUE(IsWonByTouch(set.mode, difficulty)) << "difficulty " << difficulty;
  }
}

INSTANTIATE_TEST_SUITE_P(Story, Puzzles, testing::ValuesIn(kPuzzleSets),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace tilegrove
