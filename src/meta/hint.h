// Short messages that pop up over whatever is on the screen.
#pragma once

#include "meta/localization_manager.h"

namespace tilegrove {

// In the order of the language file.
enum class HintId {
  FinalSlotLocked,
  NotEnoughCoins,
  LevelFinished,
  AchievementGained,
  TaskDone,
  NoAdvert,
};

class Hint final : public Component {
 public:
  using Component::Component;

  void GetHint(HintId hint_num) const {
    prefab_hint(object()).text = LM->GetHint(static_cast<std::size_t>(hint_num));
  }

  LocalizationManager* LM = nullptr;
  Template<Label> prefab_hint;  // The pop-up removes itself.
};

}  // namespace tilegrove
