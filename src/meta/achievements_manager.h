// The two pages of achievements: one for each mosaic restored, one for each event finished.
#pragma once

#include <array>

#include "meta/translation.h"
#include "platform/scene/widgets.h"
#include "shell/progress.h"

namespace tilegrove {

class GameManager;

enum class AchievementPage { Mosaics, Events };

struct AchievementInfo {
  Flags achCompletedPage_1 = Flags(kStoryLevels);
  Flags achCompletedPage_2 = Flags(kEvents);
};

class AchievementsManager final : public Component {
 public:
  using Component::Component;

  // Gaining one again repeats the hint and the badge.
  void AddAch(AchievementPage pageIndex, std::size_t achIndex);
  void OpenAchPage() const;
  void BtnNext() { TurnPages(1); }
  void BtnPrev() { TurnPages(kAchievementPages - 1); }

  GameManager* GM = nullptr;
  SceneObject* note = nullptr;
  // Child 0 of child i is the icon of achievement i.
  std::array<SceneObject*, kAchievementPages> achContainers{};
  Label* txtAchPageName = nullptr;
  AchievementInfo achievementInfo;

 private:
  void Start() override { LoadData(); }
  void LoadData();
  void SaveData() const;
  Flags& FlagsOf(AchievementPage page);
  void EnableAchievementsOn(AchievementPage page);
  void TurnPages(std::size_t count);

  std::size_t currentPageIndex = 0;
};

}  // namespace tilegrove
