/*
 * Feeds touches to a Stage, frame by frame, and checks which buttons fire and how they look.
 * Stage's Frame, Tap and Swipe return the notes made meanwhile, where a button's name means a
 * click. A click needs a press and a release on the same button, which must still be there and
 * uncovered at the release.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/stage.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Phase = Touch::Phase;

constexpr Vec2 kHere{300, 500};
constexpr Vec2 kThere{800, 500};
constexpr Vec2 kLarge{200, 200};

TEST(Buttons, LookPressedUnderTheFingerAndFireOnRelease) {
  Stage stage;
  const Sprite& face = stage.AddButton("ok", kHere, kLarge).face();
  for (const auto& [touch, look] : {std::pair{Touch{Phase::Down, kHere}, &stage.down},
                                    {Touch{Phase::Move, kThere}, &stage.up},
                                    {Touch{Phase::Move, kHere}, &stage.down}}) {
    EXPECT_THAT(stage.Frame(50ms, {touch}), IsEmpty());
    EXPECT_EQ(face.image, look);
  }
  // The second release has no press left to end, so there is one click and not two.
  EXPECT_THAT(stage.Frame({}, {{Phase::Up, kHere}, {Phase::Up, kHere}}), ElementsAre("ok"));
  EXPECT_EQ(face.image, &stage.up);
}

TEST(Buttons, APressThatSlidesOffOrOnFiresNothing) {
  Stage stage;
  stage.AddButton("here", kHere, kLarge);
  stage.AddButton("there", kThere, kLarge);
  EXPECT_THAT(stage.Swipe(kHere, kThere), IsEmpty());
  EXPECT_THAT(stage.Swipe({0, 0}, kThere), IsEmpty());
}

TEST(Buttons, OneThatIsTakenAwayUnderTheFingerDoesNotFire) {
  const std::vector<std::function<void(Stage&, Button&)>> ways = {
      [](Stage& /*stage*/, Button& button) { button.SetInteractable(false); },
      [](Stage& /*stage*/, Button& button) { button.enabled = false; },
      [](Stage& /*stage*/, Button& button) { button.object().SetActive(false); },
      [](Stage& /*stage*/, Button& button) { button.object().Destroy(); },
      [](Stage& stage, Button& /*button*/) {
        // The shield comes after the button in the scene and so lies over it, which ends the press
        // like the other ways do.
        stage.root().AddChild("panel", kViewCentre).Add<TouchShield>();
      },
      [](Stage& stage, Button& /*button*/) { stage.Frame({}, {{Phase::Cancel}}); }};
  for (std::size_t i = 0; i < ways.size(); ++i) {
    Stage stage;
    Button& button = stage.AddButton("ok", kHere, kLarge);
    stage.Frame({}, {{Phase::Down, kHere}});
    ways[i](stage, button);
    // Gives the change a frame to take effect before the finger is lifted.
    stage.Frame();
    EXPECT_THAT(stage.Frame({}, {{Phase::Move, kHere}, {Phase::Up, kHere}}), IsEmpty()) << i;
  }
}

TEST(PressAreas, ATinyOneReachesAsFarAsAFingertip) {
  Stage stage;
  stage.AddButton("tiny", kHere, {20, 20});
  // The button's own edge is 10 from its centre, yet it answers at 71 and no longer at 73.
  for (const Vec2 way : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
    EXPECT_THAT(stage.Tap(kHere + way * 71), ElementsAre("tiny"));
    EXPECT_THAT(stage.Tap(kHere + way * 73), IsEmpty());
  }
}

TEST(PressAreas, WhereTheyOverlapTheNearestEdgeWinsWhicheverIsOnTop) {
  Stage stage;
  stage.AddButton("left", {300, 500}, {20, 20});
  stage.AddButton("right", {400, 500}, {20, 20});
  stage.AddButton("wide", {740, 500}, {600, 200});
  // The small buttons end at 310 and begin at 390, so 349 is 39 from the left one and 41 from the
  // right one, and 351 the reverse. At 435 the wide button starts 5 further on, but it is already
  // larger than a fingertip and gains no reach, so the right one answers. At 445 the point is
  // inside the wide one, which beats an edge 35 away.
  for (const auto& [x, name] :
       {std::pair{349.0F, "left"}, {351.0F, "right"}, {435.0F, "right"}, {445.0F, "wide"}}) {
    EXPECT_THAT(stage.Tap({x, 500}), ElementsAre(name)) << x;
  }
}

TEST(PressAreas, NoneIsReachedFromOutsideTheScreen) {
  // Each point is the first one off its side, since the screen spans 0 to 1079 and 0 to 2159. The
  // button is 200 across and so reaches into view, but the touch itself is outside.
  for (const Vec2 band : {Vec2{-1, 500}, Vec2{1080, 500}, Vec2{500, -1}, Vec2{500, 2160}}) {
    Stage stage;
    stage.AddButton("parked", band, kLarge);
    EXPECT_THAT(stage.Tap(band), IsEmpty());
  }
}

TEST(Buttons, APressMayLeaveTheScreenAndComeBack) {
  Stage stage;
  stage.AddButton("ok", kHere, kLarge);
  // All three touches arrive in one frame and are still handled one by one, in order.
  EXPECT_THAT(stage.Frame({}, {{Phase::Down, kHere}, {Phase::Move, {-900, 0}}, {Phase::Up, kHere}}),
              ElementsAre("ok"));
}

TEST(Shields, KeepTouchesFromWhatIsDrawnBehindThemAndOnlyWhileShown) {
  Stage stage;
  SceneObject& panel = stage.root().AddChild("panel", kViewCentre);
  // Lifts the panel over the button called behind, which is added later and would otherwise be
  // drawn on top.
  panel.order = 1;
  panel.Add<TouchShield>();
  stage.AddButton("behind", kHere, kLarge);
  stage.AddButton("on the panel", kThere, kLarge)
      .object()
      .MoveTo(panel, SceneObject::Keep::WorldPosition);
  EXPECT_THAT(stage.Tap(kHere), IsEmpty());
  EXPECT_THAT(stage.Tap(kThere), ElementsAre("on the panel"));

  // Hides the shield together with the button that was moved into the panel, so both results swap.
  panel.SetActive(false);
  EXPECT_THAT(stage.Tap(kHere), ElementsAre("behind"));
  EXPECT_THAT(stage.Tap(kThere), IsEmpty());
}

}  // namespace
}  // namespace tilegrove
