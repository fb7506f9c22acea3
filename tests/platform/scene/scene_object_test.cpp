/*
 * Builds small scene trees on a Stage, runs frames of chosen lengths and checks the outcome in the
 * Witness journal, in Refs that turn false on destruction, or in positions. Components start
 * during a frame, not when they are added, so an expected start may belong to an object made
 * several lines earlier. Frame and Tap hand over the journal and empty it, so an expectation
 * covers only what was noted since the last one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/destroy.h"
#include "platform/scene/stage.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(SceneObjects, AReferenceToAnythingDestroyedTestsFalseAndNeverDangles) {
  Stage stage;
  SceneObject& parent = stage.Add("parent").object();
  const Ref<SceneObject> object = &parent;
  const Ref<Witness> below = &stage.Add("child", &parent);
  const Ref<Witness> moved_out = &stage.Add("other child", &parent);
  moved_out->object().MoveTo(stage.root(), SceneObject::Keep::WorldPosition);

  parent.Destroy();
  // This call goes through a plain reference, so it needs the destroyed object to stay in memory
  // until a frame runs.
  parent.Destroy();
  EXPECT_FALSE(object);
  EXPECT_FALSE(below);
  EXPECT_EQ(stage.root().Find("parent"), nullptr);

  EXPECT_THAT(stage.Frame(), ElementsAre("other child starts"));
  EXPECT_EQ(below.get(), nullptr);
  EXPECT_THROW(below->Note("lives"), std::logic_error);
  EXPECT_TRUE(moved_out);
}

TEST(SceneObjects, WhatADestroyedObjectHeldIsFreedByTheEndOfTheFrame) {
  Stage stage;
  const auto held = std::make_shared<int>();
  Witness& witness = stage.Add("doomed");
  // The hour never passes here, so this copy of held goes only when the unfinished routine is
  // discarded with its object.
  witness.Run(witness.After(1h, [held] {}));
  // It destroys itself from within its own handler, as a dropped shape does.
  auto& shield = witness.object().Add<TouchShield>();
  shield.on_press = [&witness, held] {
    witness.object().Destroy();
    witness.Note("finishes its handler");
  };
  EXPECT_THAT(stage.Tap({500, 500}), ElementsAre("doomed starts", "doomed finishes its handler"));
  EXPECT_EQ(held.use_count(), 1);
}

TEST(SceneObjects, AStartStepComesAfterTheMakerAndBeforeTheNextRoutineStepOrContact) {
  Stage stage;
  Witness& maker = stage.AddStarted("maker");
  maker.object().Add<Collider>("floor", Vec2{1, 1});
  maker.Run(maker.After(10ms, [&] {
    stage.Add("first");
    maker.Note("returns");
  }));
  maker.Run(maker.After(20ms, [&] {
    maker.Note("goes on");
    stage.Add("second").object().Add<Collider>("foot", Vec2{1, 1}).seeks = "floor";
  }));
  // One frame covers both waits, so starts have to be fitted in between the routine steps at 10
  // and 20 ms, not left to the frame's end.
  EXPECT_THAT(stage.Frame(20ms),
              ElementsAre("maker returns", "first starts", "maker goes on", "second starts",
                          "second touches maker", "maker touches second"));
}

TEST(SceneObjects, AnInactiveObjectStartsOnceWhenItIsFirstShown) {
  Stage stage;
  SceneObject& panel = stage.root().AddChild("panel");
  panel.SetActive(false);
  stage.Add("child", &panel);
  EXPECT_THAT(stage.Frame(), IsEmpty());

  for (const Journal& expected : {Journal{"child starts"}, Journal{}}) {
    panel.SetActive(true);
    EXPECT_EQ(stage.Frame(), expected);
    panel.SetActive(false);
  }
}

TEST(SceneObjects, AMoveKeepsTheWorldPositionWhateverTheNewParentsScaleTurnAndUnit) {
  Stage stage;
  SceneObject& canvas = stage.root().AddChild("canvas", {1, 2});
  canvas.is_canvas = true;
  canvas.scale = 0.5F;
  canvas.rotation = 90;
  SceneObject& object = stage.root().AddChild("object", {3, 2});
  object.MoveTo(canvas, SceneObject::Keep::WorldPosition);
  EXPECT_LT(Length(object.World().position - Vec2{3, 2}), 1e-4F);
  // The object stands (2, 0) from the canvas. Turned back by 90 degrees that is (0, -2), and
  // divided by the scale of 0.5 it is (0, -4) units, which a canvas holds in pixels.
  EXPECT_LT(Length(object.position - Vec2{0, -4 * kPixelsPerUnit}), 1e-2F);
}

TEST(SelfDestruction, TheLifetimeCountsFromTheStartAndZeroMeansThisFrame) {
  Stage stage;
  const Ref<Destroy> brief = &stage.root().AddChild("brief").Add<Destroy>(0s);
  const Ref<Destroy> lasting = &stage.root().AddChild("lasting").Add<Destroy>(1500ms);
  lasting->object().SetActive(false);
  stage.Frame(100ms);
  EXPECT_FALSE(brief);

  lasting->object().SetActive(true);
  stage.Frame();
  // The 100 ms spent inactive do not count: 1499 ms after its start it still lives, and 1 ms more
  // completes the 1500.
  stage.Frame(1499ms);
  EXPECT_TRUE(lasting);
  stage.Frame(1ms);
  EXPECT_FALSE(lasting);
}

}  // namespace
}  // namespace tilegrove
