/*
 * Keeps a list of gained flags for each page, paints them onto the page's icons and stores both
 * lists as one JSON record in the preferences. Starting reads the record and repaints both pages;
 * a gain sets its flag, repaints its page, announces it and writes the whole record again. Turning
 * pages changes only which container is active and its title, since the icons are already painted.
 */
#include "meta/achievements_manager.h"

#include "core/board_manager.h"
#include "meta/hint.h"
#include "meta/saved_record.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr const char* kRecordKey = "save_data_ach";
constexpr const char* kMosaicsField = "achCompletedPage_1";
constexpr const char* kEventsField = "achCompletedPage_2";

constexpr Color kGained{1, 1, 1, 1};
constexpr Color kSilhouette{0, 0, 0, 0.5F};

}  // namespace

void AchievementsManager::AddAch(AchievementPage pageIndex, std::size_t achIndex) {
  // `at` throws on an index outside the page, before anything is announced or saved.
  FlagsOf(pageIndex).at(achIndex) = true;
  EnableAchievementsOn(pageIndex);
  GM->BM->hint->GetHint(HintId::AchievementGained);
  note->SetActive(true);
  SaveData();
}

void AchievementsManager::OpenAchPage() const {
  achContainers[currentPageIndex]->SetActive(true);
  txtAchPageName->text = GM->LM->GetLocalizationAchievement(currentPageIndex);
}

void AchievementsManager::LoadData() {
  const SavedRecord record(runtime().host().preferences, kRecordKey);
  record.Read(kMosaicsField, achievementInfo.achCompletedPage_1);
  record.Read(kEventsField, achievementInfo.achCompletedPage_2);
  // Painted even if no record was read, so that icons not yet gained start as silhouettes.
  EnableAchievementsOn(AchievementPage::Mosaics);
  EnableAchievementsOn(AchievementPage::Events);
}

void AchievementsManager::SaveData() const {
  const nlohmann::ordered_json record = {{kMosaicsField, achievementInfo.achCompletedPage_1},
                                         {kEventsField, achievementInfo.achCompletedPage_2}};
  runtime().host().preferences.SetString(kRecordKey, record.dump());
}

Flags& AchievementsManager::FlagsOf(AchievementPage page) {
  return page == AchievementPage::Mosaics ? achievementInfo.achCompletedPage_1
                                          : achievementInfo.achCompletedPage_2;
}

void AchievementsManager::EnableAchievementsOn(AchievementPage page) {
  // The enum's value is also the container's index, so both must keep the same order.
  const SceneObject& container = *achContainers[static_cast<std::size_t>(page)];
  const Flags& gained = FlagsOf(page);
  for (std::size_t i = 0; i < gained.size(); ++i) {
    container.Child(i).Child(0).Get<Sprite>()->color = gained[i] ? kGained : kSilhouette;
  }
}

void AchievementsManager::TurnPages(std::size_t count) {
  // Opening a page hides no other, so the old one must be hidden before the index moves. The index
  // is unsigned, so going back adds one less than the number of pages: from page 0 of 2, (0 + 1) %
  // 2 = 1.
  achContainers[currentPageIndex]->SetActive(false);
  currentPageIndex = (currentPageIndex + count) % kAchievementPages;
  OpenAchPage();
}

}  // namespace tilegrove
