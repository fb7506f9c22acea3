// Events, one at a time, each of five tasks. A task is completed by one report that reaches its
// target; collecting all five rewards earns the event's achievement and opens the next.
#pragma once

#include <array>

#include "meta/translation.h"
#include "platform/scene/widgets.h"
#include "shell/progress.h"

namespace tilegrove {

class GameManager;

enum class TaskSlot { ClassicScore, TowerLower, Mosaic, BoosterUsed, TowerUpper };

struct GameEventInfo {
  std::size_t currentEventIndex = 0;
  Flags eventCompleted = Flags(kEvents);
  Flags taskCompleted = Flags(kTasksPerEvent);
  Flags rewardCompleted = Flags(kTasksPerEvent);
};

class TaskManager final : public Component {
 public:
  template <class T>
  using PerTask = std::array<T, kTasksPerEvent>;

  using Component::Component;

  // Shows the current event, and completes the tasks that earlier progress has already met.
  void GetTasks();
  void TaskCheckReward(int amount, TaskSlot index);
  void GainReward(std::size_t indexTask);

  GameManager* GM = nullptr;
  GameEventInfo gameEventInfo;

  SceneObject* note = nullptr;
  Label* txtName = nullptr;
  Label* txtAllCompleted = nullptr;
  PerTask<Button*> btnReward{};
  PerTask<Label*> txtTaskReward{};
  PerTask<Label*> txtTaskDescription{};
  Sprite* imgAchReward = nullptr;  // Its parent is hidden once the events are over.
  std::array<const Image*, kEvents> sprAchReward{};

 private:
  void Start() override { LoadData(); }
  void LoadData();
  void SaveData() const;
  const GameEvent& CurrentEvent() const;
  void ShowEvent() const;
  void ShowMarks() const;
  void Note() const;
  void CatchUp();
  void FinishEvent();
};

}  // namespace tilegrove
