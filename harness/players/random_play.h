// Seeded random play of the real scene, by touch only and under a `GameWatch`. The player sets out
// to win or lose some mode, from a store with some progress, and is forever interrupted by stray
// taps, double taps, wild drags, second fingers, odd frames and relaunches.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "players/game_watch.h"

namespace tilegrove {

struct PlayTally {
  // An event is one frame, with whatever touches it brings, or one relaunch.
  std::int64_t events = 0;
  std::int64_t touches = 0;
  int stores = 0;
  int relaunches = 0;
  int reloads = 0;
  int boosters = 0;  // Taps on their buttons.
  int adverts = 0;   // Taps that closed one.
  int ways_back = 0;
  WatchTally seen;

  // Such as "mode 3 won"; empty if the play went everywhere.
  std::vector<std::string> Unreached() const;
};

std::ostream& operator<<(std::ostream& out, const PlayTally& tally);

// Plays at least that many events. Throws `GameFault`, with the number of the event.
PlayTally PlayAtRandom(std::uint64_t seed, std::int64_t events);

}  // namespace tilegrove
