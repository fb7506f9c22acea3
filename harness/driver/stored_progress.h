// Writes a store as earlier play would have left it.
#pragma once

#include <nlohmann/json.hpp>

#include "driver/game_driver.h"

namespace tilegrove {

// Gathers preference keys in `values` for a store to start from. Calls add or overwrite entries
// and remove none, so those that write different keys can come in any order.
struct StoredProgress {
  void WinChallenges(std::size_t level, std::size_t slot, int count) {
    SetFlags("story_progress_p0_l" + std::to_string(level) + "_m" + std::to_string(slot) + "_c",
             count);
  }
  void WinStoryLevel(std::size_t level) {
    const std::vector<ModeSlot>& slots = ShippedContent().challenge_map[level];
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
      WinChallenges(level, slot, slots[slot].challenges);
    }
  }
  void UnlockStoryLevels(int count) { SetFlags("story_unlock_p0_l", count); }
  void ClearFloors(int count) { SetFlags("tower_progress_p0_l", count); }
  // No reward of that event has been collected.
  void ReachEvent(std::size_t event, const Flags& tasks_done) {
    // The events before this one are true and the resize fills up with false: event 2 gives true,
    // true, then false to the end.
    Flags events_done(event, true);
    events_done.resize(kEvents);
    values["save_data_task"] = nlohmann::json{
        {"currentEventIndex", event},
        {"eventCompleted", events_done},
        {"taskCompleted", tasks_done},
        {"rewardCompleted",
         Flags(kTasksPerEvent)}}.dump();
  }

  // Numbers its keys from 0, so a count of 3 sets 0, 1 and 2. A count of 0 writes nothing.
  void SetFlags(const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) values[prefix + std::to_string(i)] = "True";
  }

  PreferenceMap values;
};

}  // namespace tilegrove
