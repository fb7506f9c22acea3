// Loading, saving and showing the story and tower progress.
#include "meta/challenge_mode.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

// Ends in "_l" so that the level index can follow: level 3 of part 0 is "story_unlock_p0_l3".
// Loading passes the same prefix, so any change to the wording loses sight of what players have
// already saved.
std::string UnlockKeyPrefix(std::size_t part) {
  return "story_unlock_p" + std::to_string(part) + "_l";
}

// Only story part 0 is saved.
std::string ChallengeKeyPrefix(std::size_t level, std::size_t slot) {
  return "story_progress_p0_l" + std::to_string(level) + "_m" + std::to_string(slot) + "_c";
}

// Both numbers count from 0: the fifth level of the first part is "tower_progress_p0_l4".
std::string TowerKey(std::size_t part, std::size_t level) {
  return "tower_progress_p" + std::to_string(part) + "_l" + std::to_string(level);
}

}  // namespace

// Uses at(), so a selection outside the loaded lists throws std::out_of_range and does not read
// stray memory.
const ProgressModes& GameManager::SelectedLevelProgress() const {
  return CurrentProgressParts.at(game_part_selected).levels.at(game_level_selected);
}

// Dereferences CurrentChallengeMode first, so a slot must have been chosen.
const ProgressChallenges& GameManager::CurrentSlotProgress() const {
  return SelectedLevelProgress().modes.at(CurrentChallengeMode->mode_index);
}

const TowerProgressLevels& GameManager::SelectedTowerProgress() const {
  return CurrentProgressTower.at(tower_part_selected);
}

// Marks the win in memory and saves it under the same indexes. Challenge 0 in slot 1 of level 2 is
// saved as "story_progress_p0_l2_m1_c0". A win that is already marked returns early and writes
// nothing.
void GameManager::MarkChallengeWon(const ChallengeMode& slot, std::size_t challenge) {
  Flags& won = CurrentProgressParts[slot.part_index]
                   .levels[slot.level_index]
                   .modes[slot.mode_index]
                   .challenges;
  // The replay of a finished slot still carries the index of whatever was played before.
  if (challenge >= won.size() || won[challenge]) return;
  won[challenge] = true;
  SaveData(ChallengeKeyPrefix(slot.level_index, slot.mode_index) + std::to_string(challenge), true);
}

// Marks and saves only; the counts on the part buttons stay as they were until TowerProgressCalc
// runs.
void GameManager::MarkTowerLevelDone() {
  CurrentProgressTower[tower_part_selected].levels[tower_level_selected] = true;
  SaveData(TowerKey(tower_part_selected, tower_level_selected), true);
}

// The locks are redrawn last because ShowLocks reads the flag set here.
void GameManager::MarkSelectedLevelUnlocked() {
  UnlockLevels[game_part_selected].Levels[game_level_selected] = true;
  SaveData(UnlockKeyPrefix(game_part_selected) + std::to_string(game_level_selected), true);
  ShowLocks();
}

// Adds up the challenges of all slots in a level. Slots of 5, 5 and 1 with 3 won show as 3 of 11
// and fill the picture to about 0.27.
void GameManager::getPartProgress() const {
  for (std::size_t part = 0; part < CurrentProgressParts.size(); ++part) {
    const std::vector<ProgressModes>& levels = CurrentProgressParts[part].levels;
    for (std::size_t level = 0; level < levels.size(); ++level) {
      int done = 0;
      int total = 0;
      for (const ProgressChallenges& slot : levels[level].modes) {
        done += CountSet(slot.challenges);
        total += static_cast<int>(slot.challenges.size());
      }
      // A level without challenges would divide by zero below. Skipping it here also means it
      // needs no button with these widgets.
      if (total == 0) continue;
      const SceneObject& button = LevelButton(part, level);
      button.Find("txt_progress")->Get<Label>()->ShowRatio(done, total);
      button.Find("img_progress")->Get<Sprite>()->fill =
          static_cast<float>(done) / static_cast<float>(total);
      button.Find("waiting")->SetActive(CurrentProgressParts[part].WaitsForMosaic(level));
    }
  }
}

void GameManager::TowerProgressCalc() const {
  for (std::size_t part = 0; part < CurrentProgressTower.size(); ++part) {
    const Flags& levels = CurrentProgressTower[part].levels;
    Label& count = *PanelParts->Child(part).Find("txt_count")->Get<Label>();
    count.ShowRatio(CountSet(levels), static_cast<int>(levels.size()));
  }
}

void GameManager::RemoveData() const {
  runtime().Reload();  // First, because closing the scene may still save something.
  runtime().host().preferences.DeleteAll();
}

// Goes by the sizes the lists already have, and front() needs at least one story part. The two
// calls that show the result come last because they read the flags loaded here.
void GameManager::LoadStoryProgress() {
  const Preferences& preferences = runtime().host().preferences;
  for (std::size_t part = 0; part < UnlockLevels.size(); ++part) {
    preferences.LoadFlags(UnlockKeyPrefix(part), UnlockLevels[part].Levels);
  }
  std::vector<ProgressModes>& levels = CurrentProgressParts.front().levels;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    for (std::size_t slot = 0; slot < levels[level].modes.size(); ++slot) {
      preferences.LoadFlags(ChallengeKeyPrefix(level, slot), levels[level].modes[slot].challenges);
    }
  }
  ShowLocks();
  getPartProgress();
}

void GameManager::LoadTowerProgress() {
  Flags& levels = CurrentProgressTower.front().levels;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    // The mere presence of the key counts, since only true is ever saved under it. A missing key
    // leaves the flag as it was.
    if (runtime().host().preferences.Has(TowerKey(0, level))) levels[level] = true;
  }
  TowerProgressCalc();
}

// Writes the price even on a lock that is hidden. The picture goes by the flag alone, also for
// level 0, which GameLevelSelected opens without looking at its flag.
void GameManager::ShowLocks() const {
  for (std::size_t part = 0; part < UnlockLevels.size(); ++part) {
    for (std::size_t level = 0; level < UnlockLevels[part].Levels.size(); ++level) {
      SceneObject& lock = *LevelButton(part, level).Find("img_lock");
      lock.SetActive(!UnlockLevels[part].Levels[level]);
      lock.Child(0).Get<Label>()->ShowNumber(UnlockLevelsCost[part].LevelsCost[level]);
    }
  }
}

// Throws if the first part has too few levels: a range ending at 45 needs at least 45. The counts
// on screen are not refreshed.
void GameManager::TowerCompleteTestRange(std::size_t first, std::size_t past_last) {
  for (std::size_t level = first; level < past_last; ++level) {
    CurrentProgressTower.front().levels.at(level) = true;
  }
}

}  // namespace tilegrove
