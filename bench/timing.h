// Wall-clock times, in milliseconds, and what is read from many of them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace tilegrove::bench {

class Stopwatch {
 public:
  // The time since the last lap, or since the start.
  double Lap() {
    const Clock::time_point before = std::exchange(last_, Clock::now());
    return std::chrono::duration<double, std::milli>(last_ - before).count();
  }

 private:
  using Clock = std::chrono::steady_clock;

  Clock::time_point last_ = Clock::now();
};

using Times = std::vector<double>;

// By nearest rank.
inline double Percentile(Times times, double percent) {
  std::ranges::sort(times);
  const double rank = std::ceil(static_cast<double>(times.size()) * percent / 100);
  return times.at(static_cast<std::size_t>(rank) - 1);
}

inline double Median(Times times) { return Percentile(std::move(times), 50); }

}  // namespace tilegrove::bench
