// Settings, and the question that stands between a tap and erasing everything.
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// With rows 190 apart, a height of 150 leaves 40 between them.
constexpr Vec2 kRowSize{760, 150};

// Returns the panel's object, so that the erase row of the settings can switch it on. Nothing is
// erased until confirm calls RemoveData; cancel merely hides the panel.
SceneObject& BuildErasePanel(const Blueprint& plan) {
  const Kit& kit = plan.kit;
  const Panel panel = kit.PopUp("erase panel", {900, 1130}, text::kSettingsEraseTitle);
  kit.Picture(panel.sheet, "result_lose", {0, 310}, 0.9F);
  kit.Text(panel.sheet, {.at = {0, 20}, .size = {740, 280}, .font_size = 46},
           text::kSettingsEraseWarning);
  // Keeping is under the finger that asked, so that a double tap erases nothing.
  kit.Wide(panel.sheet, {"confirm",
                         kDanger,
                         {0, -235},
                         "icon_erase",
                         text::kSettingsEraseConfirm,
                         Call(plan.hub, &GameManager::RemoveData)});
  // The erase row of the settings is the fifth, at 350 - 4 * 190 = -410, and this button is at
  // -405. Moving either one, or adding a row above erase, breaks that match.
  kit.Wide(panel.sheet, {"cancel",
                         kPrimary,
                         {0, -405},
                         "icon_check",
                         text::kSettingsEraseCancel,
                         Call(panel.object, &SceneObject::SetActive, false)});
  return panel.object;
}

}  // namespace

void BuildSettingsPanel(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  const Panel panel = kit.PopUp("settings panel", {920, 1140}, text::kSettingsTitle);
  kit.CloseButton(panel, Call(hub, &GameManager::BtnSettingsClose));
  float y = 350;
  const auto add_row = [&](const std::string& name, ButtonStyle style, const std::string& icon,
                           TextId caption, Action action) {
    // Takes the current y and then steps down by 190, so rows appear in the order of the calls:
    // 350, 160, -30, -220 and -410.
    const Vec2 at{0, std::exchange(y, y - 190)};
    return kit.Wide(panel.sheet, {name, style, at, icon, caption, std::move(action), kRowSize})
        .icon->Get<Sprite>();
  };

  // add_row returns the sprite of the row's icon. It is kept here because SetMuted changes its
  // picture along with the sound.
  hub.BtnAudio = add_row("sound", kSecondary, "icon_sound_on", text::kSettingsSound,
                         Call(hub, &GameManager::Btn_Audio));
  hub.Audio_sprites = {kit.Art("icon_sound_on"), kit.Art("icon_sound_off")};
  // hub.LM must exist by now: it receives the icon, the flags and the press.
  hub.LM->Btn_Lang_Image = add_row("language", kSecondary, "flag_en", text::kSettingsLanguage,
                                   Call(*hub.LM, &LocalizationManager::Btn_Change_Lang));
  hub.LM->flags = {kit.Art("flag_ru"), kit.Art("flag_en")};
  add_row("reload", kSecondary, "icon_restart", text::kSettingsReload,
          Call(hub, &GameManager::BtnRestart));
  add_row("quit", kSecondary, "icon_quit", text::kSettingsQuit, Call(hub, &GameManager::BtnQuit));
  // The erase panel is built while this argument is evaluated, so once for each settings panel.
  // The row itself only switches it on.
  add_row("erase", kDanger, "icon_erase", text::kSettingsErase,
          Call(BuildErasePanel(plan), &SceneObject::SetActive, true));
  hub.Panel_Settings = &panel.object;
}

}  // namespace tilegrove
