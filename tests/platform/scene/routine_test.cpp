/*
 * Runs coroutines on Witness components and checks, from the notes of each Frame, when and in what
 * order they go on. A routine starts inside Run, wakes in the frame in which its wait has passed,
 * and takes at most one step per frame. Ending its component or closing the scene ends it too,
 * while hiding the object does not.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/stage.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

Routine GreetAndWait(const Witness& witness) {
  witness.Note("runs");
  co_await NextFrame();
  witness.Note("resumes");
}

TEST(Routines, RunToTheFirstWaitAtOnceAndResumeOnlyInALaterFrame) {
  Stage stage;
  Witness& a = stage.AddStarted("a");
  stage.AddButton("button", {500, 500}, {200, 200}).on_click = [&a] {
    a.Run(GreetAndWait(a));
    a.Note("was started");
  };
  EXPECT_THAT(stage.Tap({500, 500}), ElementsAre("a runs", "a was started"));
  EXPECT_THAT(stage.Frame(), ElementsAre("a resumes"));
  EXPECT_FALSE(a.HasRoutines());
}

TEST(Routines, ALongFrameGivesEachOneStepInTheOrderTheyFellDue) {
  Stage stage;
  Witness& a = stage.AddStarted("a");
  a.Run(a.Count({30ms, 1ms}));
  a.Run(a.Count({10ms, 2ms}));
  EXPECT_THAT(stage.Frame(9ms), IsEmpty());
  EXPECT_THAT(stage.Frame(90ms), ElementsAre("a waited 10", "a waited 30"));
  // The new waits count from the frame that woke the routines, so 1 comes before 2. Counted from
  // the old due times they would end at 31 and 12, the other way round.
  EXPECT_THAT(stage.Frame(90ms), ElementsAre("a waited 1", "a waited 2"));
}

TEST(Routines, EndWithTheirComponentEvenWhenAlreadyDueButOutlastDeactivation) {
  Stage stage;
  Witness& hidden = stage.AddStarted("hidden");
  Witness& destroyed = stage.AddStarted("destroyed");
  Witness& stopped = stage.AddStarted("stopped");
  for (Witness* witness : {&hidden, &destroyed, &stopped}) witness->Run(witness->Count({20ms}));
  hidden.Run(hidden.After(10ms, [&] {
    hidden.object().SetActive(false);
    destroyed.object().Destroy();
    stopped.StopRoutines();
    stopped.Run(stopped.Count({5ms}));
  }));
  // All three waits of 20 fall due in this frame, but the callback due at 10 goes first and ends
  // two of them. The wait of 5 begins within this frame and so has to be left for the next.
  EXPECT_THAT(stage.Frame(20ms), ElementsAre("hidden waited 20"));
  EXPECT_THAT(stage.Frame(20ms), ElementsAre("stopped waited 5"));
}

TEST(Routines, AStallPlaysThePlannedSleepAndLittleMore) {
  Stage stage;
  Witness& a = stage.AddStarted("a");
  a.Run(a.Count({2s}));
  a.Run(a.Count({3s}));
  EXPECT_THAT(stage.Frame(8h), ElementsAre("a waited 2000"));
  // At least 900 of the second routine's 3000 ms remain, so the eight hours moved the clock by
  // 2100 ms at most.
  EXPECT_GE(stage.runtime.IdleTime(), 900ms);
}

TEST(Routines, NoneRunsOnceTheSceneHasClosed) {
  Stage stage;
  Witness& a = stage.AddStarted("a");
  a.Run(a.After(10ms, [&stage] { stage.runtime.Quit(); }));
  a.Run(a.Count({20ms}));
  // Both routines are due in this frame, but the first one quits and the second must not run after
  // that.
  EXPECT_THAT(stage.Frame(20ms), ElementsAre("a closes"));
  stage.runtime.Quit();
  EXPECT_THAT(stage.Frame(20ms), IsEmpty());
}

}  // namespace
}  // namespace tilegrove
