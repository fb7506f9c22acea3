// The real program, started as a player starts it and watched from outside.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "driver/temporary_directory.h"
#include "program.h"

namespace tilegrove::bench {

using Command = std::vector<std::string>;

// While this lives, the game finds a store in a data folder of its own.
class InstalledGame {
 public:
  // That of a player who is past the intros.
  InstalledGame();
  // A copy of that one, so that the game may change or replace it.
  explicit InstalledGame(const std::filesystem::path& store);

  Command command{Sibling("tilegrove")};

 private:
  TemporaryDirectory home_;
  std::filesystem::path folder_ = home_.path() / "tilegrove";
};

// In milliseconds. Throws if the program draws nothing. `quiet` is as for `Program`.
double TimeToFirstFrame(const Command& command, bool quiet = false);

}  // namespace tilegrove::bench
