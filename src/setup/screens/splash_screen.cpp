// The logo at start.
#include "setup/blueprint.h"
#include "shell/splash.h"

namespace tilegrove {

void BuildSplash(const Blueprint& plan) {
  const Panel panel = plan.kit.Cover("splash screen", layer::kSplash);
  auto& splash = panel.object.Add<Splash>();
  splash.spriteRenderer = panel.object.Get<Sprite>();
  splash.sprRendererLogo = &plan.kit.Picture(panel.sheet, "logo", {0, 60});
  splash.shield = &panel.shield;
  // The panel is switched on last, when Splash already holds its background, logo and shield.
  panel.object.SetActive(true);
}

}  // namespace tilegrove
