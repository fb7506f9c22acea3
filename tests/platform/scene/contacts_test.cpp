/*
 * Moves, switches off and destroys boxes on a Stage and compares the contact notes that each Frame
 * returns. A contact is noted by both sides, and is worked out in the frame after the change, so
 * each test makes its change first and then asks for a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/stage.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Two slabs side by side, which meet at x = 0.5, and a foot on the left one.
class TwoSlabs : public testing::Test {
 protected:
  TwoSlabs() {
    right.object().position = {1, 0};
    foot.seeks = "slab";
    // Settles the first contact, foot on left, and drops its notes, so that tests see just what
    // they cause.
    stage.Frame();
  }

  Collider& AddBox(const std::string& name, std::string_view tag) {
    return stage.Add(name).object().Add<Collider>(tag, Vec2{1, 1});
  }

  // Must stay the first member, since AddBox uses it to initialise the ones below.
  Stage stage;
  Collider& left = AddBox("left", "slab");
  Collider& right = AddBox("right", "slab");
  // Lies under the foot as well, but with a tag the foot does not seek, so it must not appear in
  // any note.
  Collider& rug = AddBox("rug", "rug");
  Collider& foot = AddBox("foot", "foot");
};

TEST_F(TwoSlabs, OnlyTheBoxUnderTheCentreIsTouchedAndExitsComeBeforeEnters) {
  // The last float below 0.5 still belongs to the left slab; 0.5 itself belongs to the right one.
  foot.object().position.x = std::nextafter(0.5F, 0.0F);
  EXPECT_THAT(stage.Frame(), ElementsAre("foot touches left", "left touches foot"));
  foot.object().position.x = 0.5F;
  EXPECT_THAT(stage.Frame(), ElementsAre("foot leaves a slab", "left leaves a foot",
                                         "foot touches right", "right touches foot"));
}

TEST_F(TwoSlabs, SwitchingEitherSideOffEndsTheContactOnce) {
  const std::vector<std::function<void(bool)>> switches = {
      [this](bool on) { left.enabled = on; }, [this](bool on) { foot.enabled = on; },
      [this](bool on) { left.object().SetActive(on); }};
  for (const auto& turn : switches) {
    turn(false);
    EXPECT_THAT(stage.Frame(), ElementsAre("foot leaves a slab", "left leaves a foot"));
    EXPECT_THAT(stage.Frame(), IsEmpty());
    turn(true);
    EXPECT_THAT(stage.Frame(), ElementsAre("foot touches left", "left touches foot"));
  }
}

TEST_F(TwoSlabs, TheSurvivorHearsOfAContactThatWasDestroyed) {
  left.object().Destroy();
  EXPECT_THAT(stage.Frame(), ElementsAre("foot leaves a slab"));
  foot.object().position.x = 1;
  stage.Frame();
  foot.object().Destroy();
  EXPECT_THAT(stage.Frame(), ElementsAre("right leaves a foot"));
}

}  // namespace
}  // namespace tilegrove
