// A store as a long game leaves it, made in moments: the keys of many challenges, saved again and
// again, so that their rowids run far past their number and in no order of theirs.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/store/preferences.h"

namespace tilegrove {

struct LongGame {
  int keys = 300;   // Challenges, on top of `first`.
  int saves = 400;  // Each of the coins and of three challenges picked at random.
  unsigned seed = 1;
  std::size_t page_size = 4096;  // In bytes, a power of two from 512 to 65536.
  PreferenceMap first;
  // Saves, counted from 1, after which the bytes of the store are kept, with its log merged in.
  std::set<int> seen;
};

// Saves as the game does, each change giving its key the next rowid, but with no wait for the disk.
// Gives the bytes of the store after each of the saves in `seen`.
std::map<int, std::string> PlayLongGame(const std::filesystem::path& file, const LongGame& game);

}  // namespace tilegrove
