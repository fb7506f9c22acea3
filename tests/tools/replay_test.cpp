/*
 * Runs the tilegrove-replay program as a child process and checks its standard output, its error
 * text and its exit code. Replay feeds it a script through files in a fresh temporary directory,
 * and ExpectResults builds on that for runs that must succeed. One test first plays games in this
 * process through GameDriver, writing down each drop, then expects the program to reach the same
 * score from that record. This works only while both processes deal the same shapes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "driver/game_driver.h"
#include "driver/temporary_directory.h"

namespace tilegrove {
namespace {

struct Output {
  int exit_code = 0;
  std::string results;
  std::string errors;
};

// Single quotes keep the shell from reading anything in the path. A quote inside it closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  for (const char c : path.string()) quoted += c == '\'' ? "'\\''" : std::string(1, c);
  return quoted + "'";
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), {}};
}

// `results_file` goes into the command unquoted and is taken from the temporary directory unless
// absolute. With any name but "out", `results` comes back empty, since a file that cannot be
// opened reads as no text.
Output Replay(const std::string& input, const std::string& results_file = "out") {
  const TemporaryDirectory directory;
  // The unnamed stream closes at the end of this statement, so the whole input is on disk before
  // the program starts.
  std::ofstream(directory.path() / "in") << input;
  // The program must lie in the same folder as this test's own binary, whatever the working
  // directory.
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").replace_filename("tilegrove-replay");
  const std::string command = "cd " + ShellQuoted(directory.path()) + " && " +
                              ShellQuoted(program) + " <in 2>err >" + results_file;
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(directory.path() / "out"),
          Contents(directory.path() / "err")};
}

void ExpectResults(const std::string& input, const std::string& results) {
  const Output output = Replay(input);
  EXPECT_EQ(output.results, results) << input;
  EXPECT_EQ(output.errors, "");
  EXPECT_EQ(output.exit_code, 0);
}

// The leading space lets words be appended straight to a line: slot 0 at row 3, column 4 gives "
// 0,3,4".
std::string Word(std::size_t slot, GridPosition corner) {
  return ' ' + std::to_string(slot) + ',' + std::to_string(corner.row) + ',' +
         std::to_string(corner.column);
}

// Lays each shape of the deal on the first cells where it fits, and writes down every attempt.
std::string PlayDeal(GameDriver& game) {
  std::string words;
  const std::vector<Shape*> dealt = game.Shapes();
  // An entry turns null once its shape is gone, while the others keep their index, which is the
  // slot number that the script needs.
  const std::vector<Ref<Shape>> deal(dealt.begin(), dealt.end());
  const Grid& cells = game.board().cells;
  while (game.board().IsGameOpen() && std::ranges::any_of(deal, &Ref<Shape>::get)) {
    for (std::size_t slot = 0; slot < deal.size(); ++slot) {
      if (!deal[slot]) continue;
      const auto room = std::ranges::find_if(cells, [&](const Cell* cell) {
        return cells.FitsAt(deal[slot]->footprint, cell->position);
      });
      // A shape with no room is still dropped, at a default corner, and recorded, so that the
      // replay makes the same attempts in the same order.
      const GridPosition corner = room != cells.end() ? (*room)->position : GridPosition{};
      words += Word(slot, corner);
      game.Drag(*deal[slot], corner);
      game.Settle();
    }
  }
  return words;
}

TEST(Replay, AnswersEachGameWithItsOutcomeAndScore) {
  const std::vector<std::pair<std::string, std::string>> games = {
      {"10 1 0,3,3", "won 3"},
      {"10 1 0,4,3", "lost 3"},
      {"10 1", "open 0"},
      {"2 1 0,3,4", "open 4"},
      // Slots keep their numbers as shapes leave.
      {"2 1 0,3,4 2,3,6 1,3,1", "won 14"},
      // On closed cells, off the board, far off the screen: the shape goes back and play goes on.
      {"10 1 0,0,0 0,-1,9 0,2147483647,-2147483648 0,3,3", "won 3"},
      // Two drops leave no room for shape 0: it is dimmed and stays, and the last one is laid.
      {"2 2 1,3,3 2,2,5 0,4,2 3,2,3", "lost 8"},
      // Drops after the end are left out.
      {"10 1 0,3,3 0,4,3 7,0,0", "won 3"},
      {"\n \t\n  10\t1   0,3,3 \r", "won 3"},
  };
  std::string input;
  std::string results;
  for (const auto& [line, result] : games) {
    input += line + '\n';
    results += result + '\n';
  }
  input.pop_back();  // The last line needs no line end.
  ExpectResults(input, results);
}

TEST(Replay, StartsTheLastDifficultyOfEveryMode) {
  // Indexed by mode number, so a new mode needs an entry here or `at` throws. Classic, the first,
  // takes 0 because its difficulty is not checked.
  const std::vector<int> last = {0, 30, 36, 30, 50, 3, 42, 10, 10, 3, 30, 3, 30, 3};
  std::string input;
  std::string results;
  for (std::size_t mode = 0; mode < kModeCount; ++mode) {
    // The drop lies off the board, so the shape goes back and the score stays 0.
    input += std::to_string(mode) + ' ' + std::to_string(last.at(mode)) + " 0,-9,-9\n";
    results += "open 0\n";
  }
  ExpectResults(input, results);
}

TEST(Replay, FollowsAGameThroughNewDealsToItsLoss) {
  for (const Mode mode : {Mode::Classic, Mode::Tower}) {
    constexpr int kDifficulty = 20;
    GameDriver game;
    game.Start(mode, kDifficulty);
    std::string line = std::to_string(Number(mode)) + ' ' + std::to_string(kDifficulty);
    int deals = 0;
    for (; game.board().IsGameOpen(); ++deals) line += PlayDeal(game);
    // With a single deal, the replay would not show that later deals match too.
    ASSERT_GT(deals, 1);
    ASSERT_GE(game.hub().Score, game.board().moves);
    ExpectResults(line, "lost " + std::to_string(game.hub().Score) + '\n');
  }
}

TEST(Replay, StopsAtALineThatCannotBePlayedAndSaysWhy) {
  const std::vector<std::pair<std::string, std::string>> faults = {
      {"ten 1", "expected a mode from 0 to 13, found \"ten\""},
      {"14 1", "expected a mode from 0 to 13, found \"14\""},
      {"10", "expected a difficulty after the mode, found \"\""},
      {"10 0,3,3", "expected a difficulty after the mode, found \"0,3,3\""},
      {"10 0", "expected a difficulty from 1 to 30, found \"0\""},
      {"7 11", "expected a difficulty from 1 to 10, found \"11\""},
      {"4 51", "expected a difficulty from 1 to 50, found \"51\""},
      {"10 1 0", "expected a drop as SLOT,ROW,COLUMN, found \"0\""},
      {"10 1 0,3,3 0,3", "found \"0,3\""},
      {"10 1 0,3,3,3", "found \"0,3,3,3\""},
      {"10 1 0,3,", "found \"0,3,\""},
      {"10 1 -1,3,3", "found \"-1,3,3\""},
      {"10 1 0,3,99999999999", "found \"0,3,99999999999\""},
      {"10 1 1,3,3", "there is no shape in slot 1"},
      {"2 1 0,3,4 0,3,1", "there is no shape in slot 0"},
  };
  for (const auto& [line, reason] : faults) {
    SCOPED_TRACE(line);
    const Output output = Replay("10 1\n\n" + line + "\n10 1\n");
    EXPECT_EQ(output.exit_code, EXIT_FAILURE);
    EXPECT_EQ(output.results, "open 0\n");
    EXPECT_THAT(output.errors, testing::AllOf(testing::StartsWith("tilegrove-replay: line 3: "),
                                              testing::EndsWith(reason + '\n')));
  }
}

TEST(Replay, FailsIfTheResultsCannotBeWritten) {
  const Output output = Replay("10 1\n", "/dev/full");
  EXPECT_EQ(output.exit_code, EXIT_FAILURE);
  EXPECT_EQ(output.errors, "tilegrove-replay: the results could not be written\n");
}

}  // namespace
}  // namespace tilegrove
