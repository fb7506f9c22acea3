// The page that explains a mode: a title, a picture of the rule, and the rule in words.
#include "scene/blueprint.h"

namespace tilegrove {

void BuildTutorialPanel(const Blueprint& plan) {
  TutorialManager& tutorial = plan.tutorial;
  const Kit& kit = plan.kit;
  // Made without a title, because the heading changes with the mode. The ribbon below takes its
  // place, and its label is kept so that the text can be set later.
  const Panel panel = kit.PopUp("tutorial panel", {1000, 1780}, std::nullopt);
  tutorial.TxtTutorialName = &kit.Ribbon(panel.sheet, {0, 870}, 0.9F, std::nullopt);
  tutorial.ImgTutorialDescription = &kit.Picture(panel.sheet, "tutorial_0", {0, 510});
  // Indexed by the mode's number, so a new mode needs its own numbered picture.
  for (std::size_t page = 0; page < kModeCount; ++page) {
    tutorial.TutorialSprites[page] = kit.Art("tutorial_" + std::to_string(page));
  }
  // The box reaches from 225 down to -635, just above the button, whose top is at -660.
  tutorial.TxtTutorialDescription = &Kit::Text(
      panel.sheet,
      {.at = {0, -205}, .size = {850, 860}, .font_size = 38, .align = TextStyle::Align::Left});
  kit.Wide(panel.sheet, {"close",
                         kPrimary,
                         {0, -735},
                         "icon_check",
                         text::kGotIt,
                         Call(tutorial, &TutorialManager::TutorialClose),
                         {520, 150}});
  tutorial.PanelTutorial = &panel.object;
}

}  // namespace tilegrove
