// What the player has won and unlocked. Flags only ever turn true.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace tilegrove {

using Flags = std::vector<bool>;

inline int CountSet(const Flags& flags) {
  return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

// The size if every flag is set.
inline std::size_t FirstUnset(const Flags& flags) {
  return static_cast<std::size_t>(std::find(flags.begin(), flags.end(), false) - flags.begin());
}

inline bool AllSet(const Flags& flags) { return FirstUnset(flags) == flags.size(); }

// One mode slot.
struct ProgressChallenges {
  Flags challenges;

  std::optional<std::size_t> FirstOpen() const {
    return AllSet(challenges) ? std::nullopt : std::optional(FirstUnset(challenges));
  }
};

// One story level. Its last slot is the mosaic.
struct ProgressModes {
  std::vector<ProgressChallenges> modes;

  bool IsFinalSlotOpen() const {
    return modes.empty() || std::all_of(modes.begin(), modes.end() - 1,
                                        [](const auto& slot) { return AllSet(slot.challenges); });
  }
  bool IsFinalSlotWon() const { return modes.back().challenges.front(); }
};

// One story part.
struct ProgressLevels {
  std::vector<ProgressModes> levels;

  bool WaitsForMosaic(std::size_t level) const {
    return level > 0 && !levels[level - 1].IsFinalSlotWon();
  }
};

struct UnlockLevelsList {
  Flags Levels;
};

struct UnlockLevelsCostList {
  std::vector<int> LevelsCost;
};

// One tower part.
struct TowerProgressLevels {
  Flags levels;

  std::size_t LeadingDone() const { return FirstUnset(levels); }
  bool IsAllDone() const { return AllSet(levels); }
  bool IsTopDone() const { return levels.back(); }
};

}  // namespace tilegrove
