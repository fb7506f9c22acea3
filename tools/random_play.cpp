// Plays the game at random for as long as asked, and says what it reached or what went wrong. Best
// run from the sanitized build.
#include "players/random_play.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

template <class Number>
bool Parse(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  return error == std::errc() && end == text.end();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  std::int64_t events = 0;
  if (argc != 3 || !Parse(argv[1], seed) || !Parse(argv[2], events)) {
    std::cerr << "usage: tilegrove-random-play SEED EVENTS\n";
    return EXIT_FAILURE;
  }
  try {
    const tilegrove::PlayTally tally = tilegrove::PlayAtRandom(seed, events);
    std::cout << tally;
    for (const std::string& missing : tally.Unreached()) {
      std::cout << "not reached: " << missing << '\n';
    }
    return EXIT_SUCCESS;
  } catch (const tilegrove::GameFault& fault) {
    std::cerr << fault.what() << '\n';
    return EXIT_FAILURE;
  }
}
