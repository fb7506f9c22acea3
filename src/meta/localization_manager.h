// Chooses the language and keeps every fixed label in it.
#pragma once

#include <array>
#include <vector>

#include "meta/translation.h"
#include "platform/scene/widgets.h"

namespace tilegrove {

class GameManager;

class LocalizationManager final : public Component {
 public:
  enum class Lang { Russian = 1, English = 2 };
  template <class T>
  using PerLanguage = std::array<T, 2>;  // Russian, then English.

  LocalizationManager(SceneObject& object, const PerLanguage<Translation>& translations)
      : Component(object), Translations(translations) {}

  // Has the label show that text from now on. Throws `AssetError` if a language lacks it.
  void Bind(Label& label, TextId id);
  void Btn_Change_Lang();

  const Translation& Texts() const { return Translations[Index()]; }
  const std::string& GetHint(std::size_t hint_number) const { return Texts().hints[hint_number]; }
  const std::string& GetLocalizationAchievement(std::size_t index) const {
    return Texts().achievement_pages[index];
  }
  const GameEvent& GetLocalizationTask(std::size_t eventIndex) const {
    return Texts().events[eventIndex];
  }

  GameManager* GM = nullptr;
  Sprite* Btn_Lang_Image = nullptr;
  PerLanguage<const Image*> flags{};
  Lang lang = Lang::English;

 private:
  struct BoundLabel {
    Label* label;
    PerLanguage<std::string> texts;
  };

  void Start() override;
  void SetLocalization();
  std::size_t Index() const { return static_cast<std::size_t>(lang) - 1; }

  const PerLanguage<Translation>& Translations;
  std::vector<BoundLabel> labels_;
};

}  // namespace tilegrove
