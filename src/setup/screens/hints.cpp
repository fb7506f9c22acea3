// The hint pop-up, which stacks under any that are still showing and removes itself.
#include <algorithm>

#include "meta/hint.h"
#include "platform/scene/destroy.h"
#include "setup/blueprint.h"
#include "setup/kit/clips.h"

namespace tilegrove {
namespace {

constexpr Duration kVisit = 3s;
// The first lies over the title, between the bar's buttons and clear of the board.
constexpr Vec2 kSize{750, 176};
constexpr float kFirstRowY = 986;
constexpr float kLastRowY = kFirstRowY - 2 * kSize.y;

float FreeRowY(const SceneObject& hints) {
  float y = kFirstRowY;
  const auto in_row = [&y](const auto& hint) { return hint->position.y == y; };
  while (y > kLastRowY && std::ranges::any_of(hints.children(), in_row)) y -= kSize.y;
  return y;
}

}  // namespace

void BuildHints(const Blueprint& plan) {
  auto& hint = plan.kit.Canvas("hints", layer::kHints).Add<Hint>();
  hint.LM = plan.hub.LM;
  hint.prefab_hint = [paper = plan.kit.Art(kParchment.image)](SceneObject& hints) -> Label& {
    SceneObject& pop_up = hints.AddChild("hint", {0, FreeRowY(hints)});
    pop_up.Add<Sprite>(paper, kSize).border = kParchment.border;
    pop_up.Add<Animator>().entrance = clips::HintVisit(kVisit);
    pop_up.Add<Destroy>(kVisit);
    return Kit::Text(pop_up, {.at = {0, 4}, .size = {660, 144}, .font_size = 36, .color = kInk});
  };
  plan.board.hint = &hint;
}

}  // namespace tilegrove
