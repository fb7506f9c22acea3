// The game's only source of chance. One seed gives the same numbers on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace tilegrove {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // From 0 up to, but not including, `count`. The standard distributions differ between libraries;
  // the bias of a remainder of 64 bits is far too small to observe.
  std::size_t Below(std::size_t count) { return engine_() % count; }
  int Range(int low, int past_high) {
    return low + static_cast<int>(Below(static_cast<std::size_t>(past_high - low)));
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace tilegrove
