// The page that explains a mode: a title, a picture of the rule, and the rule in words.
#include "setup/blueprint.h"

namespace tilegrove {

void BuildTutorialPanel(const Blueprint& plan) {
  TutorialManager& tutorial = plan.tutorial;
  const Kit& kit = plan.kit;
  const Panel panel = kit.PopUp("tutorial panel", {1020, 1940}, std::nullopt);
  // Exactly over the ribbon of the game's bar, which says the same.
  tutorial.TxtTutorialName = &kit.Ribbon(panel.sheet, {0, 956}, 0.9F, std::nullopt);
  tutorial.ImgTutorialDescription = &kit.Picture(panel.sheet, "tutorial_0", {0, 580}, 1.12F);
  for (std::size_t page = 0; page < kModeCount; ++page) {
    tutorial.TutorialSprites[page] = kit.Art("tutorial_" + std::to_string(page));
  }
  tutorial.TxtTutorialDescription = &Kit::Text(
      panel.sheet,
      {.at = {0, -218}, .size = {880, 1010}, .font_size = 48, .align = TextStyle::Align::Left});
  // Narrow enough that a double tap misses the first booster, which is paid for at once.
  kit.Wide(panel.sheet, {"close",
                         kPrimary,
                         {0, -815},
                         "icon_check",
                         text::kGotIt,
                         Call(tutorial, &TutorialManager::TutorialClose),
                         {520, 150}});
  tutorial.PanelTutorial = &panel.object;
}

}  // namespace tilegrove
