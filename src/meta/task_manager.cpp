/*
 * Runs one event at a time: reports from play complete its tasks, collecting pays their rewards,
 * and the last reward moves on to the next event. `gameEventInfo` holds the whole state and is
 * saved as one JSON record, while names, targets and rewards come from the current language's
 * texts. Past the last event the index rests on a closing entry, which is shown as a message
 * without tasks to collect. Every change of state is followed by a redraw of the marks, which also
 * decides whether the badge shows.
 */
#include "meta/task_manager.h"

#include <algorithm>

#include "core/board_manager.h"
#include "meta/achievements_manager.h"
#include "meta/hint.h"
#include "meta/saved_record.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr const char* kRecordKey = "save_data_task";
constexpr const char* kIndexField = "currentEventIndex";
constexpr const char* kEventsField = "eventCompleted";
constexpr const char* kTasksField = "taskCompleted";
constexpr const char* kRewardsField = "rewardCompleted";

constexpr float kCompletedAlpha = 0.5F;

// The tasks that progress made before their event can meet, each with the highest target it has.
struct CatchUpTask {
  TaskSlot slot;
  int highest_target;
};
constexpr auto kCatchUpTasks = std::to_array<CatchUpTask>(
    {{TaskSlot::TowerLower, 45}, {TaskSlot::TowerUpper, 50}, {TaskSlot::Mosaic, 10}});

constexpr std::size_t Number(TaskSlot slot) { return static_cast<std::size_t>(slot); }

}  // namespace

void TaskManager::GetTasks() {
  ShowEvent();
  ShowMarks();
  // Comes last because a task completed here redraws the marks and saves by itself.
  CatchUp();
}

void TaskManager::TaskCheckReward(int amount, TaskSlot index) {
  const std::size_t slot = Number(index);
  // A task already completed is left alone, so its hint does not pop up again with each later
  // report.
  if (CurrentEvent().IsClosing() || gameEventInfo.taskCompleted[slot]) return;
  if (amount >= CurrentEvent().tasks[slot].taskTarget) {
    gameEventInfo.taskCompleted[slot] = true;
    ShowMarks();
    GM->BM->hint->GetHint(HintId::TaskDone);
  }
  SaveData();
}

void TaskManager::GainReward(std::size_t indexTask) {
  // Keeps a reward from being paid twice. That the task is completed is not checked here:
  // `ShowMarks` lets its button be pressed only then.
  if (!gameEventInfo.rewardCompleted[indexTask]) {
    GM->AddCoins(CurrentEvent().tasks[indexTask].taskReward);
    gameEventInfo.rewardCompleted[indexTask] = true;
  }
  // May already have moved to the next event, so the two calls below show and save the new event's
  // state.
  if (AllSet(gameEventInfo.rewardCompleted)) FinishEvent();
  ShowMarks();
  SaveData();
}

void TaskManager::LoadData() {
  const SavedRecord record(runtime().host().preferences, kRecordKey);
  // `kEvents` itself is allowed: finishing the last event, `kEvents - 1`, raises the index to it,
  // and that is where the closing entry stands.
  record.Read(kIndexField, gameEventInfo.currentEventIndex, kEvents);
  record.Read(kEventsField, gameEventInfo.eventCompleted);
  record.Read(kTasksField, gameEventInfo.taskCompleted);
  record.Read(kRewardsField, gameEventInfo.rewardCompleted);
  // The fifth reward ends its event, so this is never saved; it would leave nothing to collect.
  if (AllSet(gameEventInfo.rewardCompleted)) {
    runtime().host().preferences.ReportBadValue(kRecordKey);
    // Only the rewards are reset; the tasks keep their marks, so the completed ones can be
    // collected.
    gameEventInfo.rewardCompleted = GameEventInfo().rewardCompleted;
  }
}

void TaskManager::SaveData() const {
  const nlohmann::ordered_json record = {{kIndexField, gameEventInfo.currentEventIndex},
                                         {kEventsField, gameEventInfo.eventCompleted},
                                         {kTasksField, gameEventInfo.taskCompleted},
                                         {kRewardsField, gameEventInfo.rewardCompleted}};
  runtime().host().preferences.SetString(kRecordKey, record.dump());
}

const GameEvent& TaskManager::CurrentEvent() const {
  return GM->LM->GetLocalizationTask(gameEventInfo.currentEventIndex);
}

void TaskManager::ShowEvent() const {
  const GameEvent& event = CurrentEvent();
  const bool over = event.IsClosing();
  txtName->text = over ? "" : event.eventName;
  txtAllCompleted->text = over ? event.eventName : "";
  txtAllCompleted->object().SetActive(over);
  imgAchReward->object().parent()->SetActive(!over);
  // There is one picture per event and none for the closing entry, so the index must not be used
  // once the events are over.
  if (!over) imgAchReward->image = sprAchReward[gameEventInfo.currentEventIndex];
  for (std::size_t i = 0; i < kTasksPerEvent; ++i) {
    txtTaskDescription[i]->text = over ? "" : event.tasks[i].taskDescription;
    txtTaskReward[i]->text = "x " + std::to_string(event.tasks[i].taskReward);
  }
}

void TaskManager::ShowMarks() const {
  for (std::size_t i = 0; i < kTasksPerEvent; ++i) {
    const bool completed = gameEventInfo.taskCompleted[i];
    txtTaskDescription[i]->style.struck_through = completed;
    txtTaskDescription[i]->color.a = completed ? kCompletedAlpha : 1;
    // A button is visible until its reward is collected, but can be pressed only once its task is
    // completed.
    btnReward[i]->SetInteractable(completed);
    btnReward[i]->object().SetActive(!gameEventInfo.rewardCompleted[i] &&
                                     !CurrentEvent().IsClosing());
  }
  Note();
}

void TaskManager::Note() const {
  // Reads the state of the buttons and not the flags, so it must run after `ShowMarks` has set
  // them all. A button counts if it is both active and can be pressed, which means a reward is
  // waiting.
  note->SetActive(std::ranges::any_of(btnReward, [](const Button* button) {
    return button->IsInteractable() && button->object().IsActive();
  }));
}

void TaskManager::CatchUp() {
  for (const auto [slot, highest_target] : kCatchUpTasks) {
    const int target = CurrentEvent().tasks[Number(slot)].taskTarget;
    // A target outside the range is not taken for a level number, which also keeps `target - 1`
    // below from wrapping around.
    if (target < 1 || target > highest_target || gameEventInfo.rewardCompleted[Number(slot)]) {
      continue;
    }
    // Targets count levels from 1 and the lists from 0: a mosaic target of 10 looks at
    // `levels[9]`.
    const auto level = static_cast<std::size_t>(target - 1);
    const bool met = slot == TaskSlot::Mosaic
                         ? GM->CurrentProgressParts.front().levels[level].IsFinalSlotWon()
                         : GM->CurrentProgressTower.front().levels[level];
    // Reporting the target itself just meets it, so the task is marked, announced and saved as if
    // it had been met in play.
    if (met) TaskCheckReward(target, slot);
  }
}

void TaskManager::FinishEvent() {
  gameEventInfo.eventCompleted[gameEventInfo.currentEventIndex] = true;
  // Needs the index of the event just finished, so it must come before the increment.
  GM->AM->AddAch(AchievementPage::Events, gameEventInfo.currentEventIndex);
  ++gameEventInfo.currentEventIndex;
  // Cleared before `GetTasks`, because the catch-up reads these flags: old ones would make it pass
  // over the new event's tasks.
  gameEventInfo.taskCompleted.assign(kTasksPerEvent, false);
  gameEventInfo.rewardCompleted.assign(kTasksPerEvent, false);
  // Can complete tasks of the new event at once but collects no rewards, so one call finishes just
  // one event.
  GetTasks();
}

}  // namespace tilegrove
