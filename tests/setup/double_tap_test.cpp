// The second tap of a double tap lands on whatever the first has put under the finger.
#include <gtest/gtest.h>

#include "driver/stakes.h"
#include "tour/tour.h"

namespace tilegrove {
namespace {

constexpr Duration kBetweenTaps = 200ms;

struct Target {
  std::string name;
  Rect reach;
};

// Every button and piece that a finger can reach in that box, with its share of the box.
std::vector<Target> TargetsIn(const GameDriver& game, const Rect& box, const PressArea* but) {
  std::vector<Target> targets;
  SceneObject& root = game.runtime().scene().root();
  root.Visit([&](const SceneObject& object) {
    const auto* area = object.Get<PressArea>();
    if (area == nullptr || area == but || object.Get<TouchShield>() != nullptr) return;
    const Rect reach = area->Reach();
    const Rect shared{{std::max(box.min.x, reach.min.x), std::max(box.min.y, reach.min.y)},
                      {std::min(box.max.x, reach.max.x), std::min(box.max.y, reach.max.y)}};
    if (reach.Overlaps(box) && PressAreaAt(root, shared.Centre()) == area) {
      targets.push_back({object.name(), shared});
    }
  });
  return targets;
}

// A player at that view who can afford anything.
class Visit : public GameDriver {
 public:
  explicit Visit(const View& view) : GameDriver(view.options) {
    view.reach(*this);
    hub().AddCoins(1000);
  }

  // Gives what then lies where the target was, leaving out a button that has stayed in place.
  std::vector<Target> TapOnce(const Target& target) {
    const Ref<PressArea> tapped = PressAreaAt(runtime().scene().root(), target.reach.Centre());
    TapAt(target.reach.Centre());
    Advance(kBetweenTaps);
    return TargetsIn(*this, target.reach, tapped.get());
  }
};

TEST(DoubleTaps, OnNoSpotOfAnyButtonDoesTheSecondTapCostAnything) {
  for (const View& view : Tour()) {
    for (const Target& first : TargetsIn(Visit(view), kScreen, nullptr)) {
      for (const Target& second : Visit(view).TapOnce(first)) {
        Visit game(view);
        game.TapOnce(first);
        const Stakes stakes(game);
        game.TapOnce(second);
        EXPECT_EQ(stakes.Lost(), "") << view.name << ": " << first.name << ", " << second.name;
      }
    }
  }
}

}  // namespace
}  // namespace tilegrove
