/*
 * Settles the language from the preferences at the start, or from the button later, and then
 * spreads it to the flag image, the bound labels, the achievement title and the tasks. Each bound
 * label carries its text in both languages, so a switch only picks the other one.
 */
#include "meta/localization_manager.h"

#include "meta/achievements_manager.h"
#include "meta/task_manager.h"
#include "platform/scene/runtime.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr const char* kLanguageKey = "language";
constexpr LocalizationManager::PerLanguage<const char*> kNames = {"Russian", "English"};

}  // namespace

void LocalizationManager::Bind(Label& label, TextId id) {
  // The label's text is not set here; it changes at the next `SetLocalization`.
  labels_.push_back({&label, {Translations[0].Text(id), Translations[1].Text(id)}});
}

void LocalizationManager::Btn_Change_Lang() {
  lang = lang == Lang::Russian ? Lang::English : Lang::Russian;
  runtime().host().preferences.SetString(kLanguageKey, kNames[Index()]);
  SetLocalization();
}

void LocalizationManager::Start() {
  const Host& host = runtime().host();
  if (!host.preferences.Has(kLanguageKey)) {
    host.preferences.SetString(kLanguageKey, host.system_language);
  }
  const std::optional<std::string> name = host.preferences.GetString(kLanguageKey);
  // A stored name that matches neither language leaves `lang` at its default, English. The enum
  // starts at 1, hence `i + 1`.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) lang = static_cast<Lang>(i + 1);
  }
  SetLocalization();
}

void LocalizationManager::SetLocalization() {
  Btn_Lang_Image->image = flags[Index()];
  for (const BoundLabel& bound : labels_) bound.label->text = bound.texts[Index()];
  GM->AM->OpenAchPage();
  // Does more than redraw: it can also complete tasks that earlier progress has met.
  GM->TM->GetTasks();
}

}  // namespace tilegrove
