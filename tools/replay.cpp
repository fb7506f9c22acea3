// Replays drops by touch on the real scene. Each line of standard input is one game from a fresh
// start, and gets one line of standard output: `won`, `lost` or `open`, and the score.
//
//   MODE DIFFICULTY SLOT,ROW,COLUMN ...        for example: 10 1 0,3,3
//
// The tower's difficulty is its level; classic ignores it. Random deals are the same in every run.
// Blank lines are skipped, and the first line that cannot be played ends the run with an error.
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/game_driver.h"
#include "modes/story_mode.h"
#include "modes/tower_mode.h"
#include "platform/assets/startup_error.h"
#include "players/puzzle_solver.h"

namespace tilegrove {
namespace {

struct Script {
  Mode mode = Mode::Classic;
  int difficulty = 0;
  std::vector<Drop> drops;
};

[[noreturn]] void Reject(std::string_view expected, std::string_view found) {
  throw std::invalid_argument("expected " + std::string(expected) + ", found \"" +
                              std::string(found) + '"');
}

template <class Integer>
bool ReadWhole(std::string_view text, Integer& number) {
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end;
}

Mode ParseMode(std::string_view word) {
  std::size_t number = 0;
  if (!ReadWhole(word, number) || number >= kModeCount) {
    Reject("a mode from 0 to " + std::to_string(kModeCount - 1), word);
  }
  return static_cast<Mode>(number);
}

Drop ParseDrop(std::string_view word) {
  const std::size_t first = word.find(',');
  const std::size_t last = word.rfind(',');
  Drop drop;
  if (first == last || !ReadWhole(word.substr(0, first), drop.slot) ||
      !ReadWhole(word.substr(first + 1, last - first - 1), drop.corner.row) ||
      !ReadWhole(word.substr(last + 1), drop.corner.column)) {
    Reject("a drop as SLOT,ROW,COLUMN", word);
  }
  return drop;
}

// Nothing for a blank line.
std::optional<Script> Parse(const std::string& line) {
  std::istringstream words(line);
  std::string mode;
  std::string difficulty;
  words >> mode >> difficulty;
  if (mode.empty()) return std::nullopt;

  Script script{.mode = ParseMode(mode)};
  if (!ReadWhole(difficulty, script.difficulty)) Reject("a difficulty after the mode", difficulty);
  for (std::string word; words >> word;) script.drops.push_back(ParseDrop(word));
  return script;
}

void CheckDifficulty(const Script& script, const BoardManager& board) {
  if (script.mode == Mode::Classic) return;
  const auto* story = dynamic_cast<const StoryMode*>(board.GameModes.at(Number(script.mode)));
  const int count = story != nullptr ? story->LevelCount() : static_cast<int>(TowerLevels().size());
  if (script.difficulty < 1 || script.difficulty > count) {
    Reject("a difficulty from 1 to " + std::to_string(count), std::to_string(script.difficulty));
  }
}

const char* OutcomeOf(const BoardManager& board) {
  if (board.IsGameOpen()) return "open";
  return board.state() == BoardManager::State::Won ? "won" : "lost";
}

void Replay(const Script& script) {
  GameDriver game;
  CheckDifficulty(script, game.board());
  game.Start(script.mode, script.difficulty);
  PlayDrops(game, script.drops);
  // Flushed, so that a program at the other end of a pipe can wait for each answer.
  std::cout << OutcomeOf(game.board()) << ' ' << game.hub().Score << std::endl;
}

int Fail(const std::string& reason) {
  std::cerr << "tilegrove-replay: " << reason << '\n';
  return EXIT_FAILURE;
}

int ReplayInput() {
  std::string line;
  for (std::size_t number = 1; std::getline(std::cin, line); ++number) {
    try {
      if (const std::optional<Script> script = Parse(line)) Replay(*script);
    } catch (const std::invalid_argument& error) {
      return Fail("line " + std::to_string(number) + ": " + error.what());
    } catch (const StartupError& error) {
      return Fail(error.what());
    }
  }
  return std::cout ? EXIT_SUCCESS : Fail("the results could not be written");
}

}  // namespace
}  // namespace tilegrove

int main() { return tilegrove::ReplayInput(); }
