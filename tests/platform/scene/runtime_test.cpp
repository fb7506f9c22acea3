/*
 * Checks the runtime as a whole: when preferences are saved, how long the loop may sleep, and
 * whether a game can be replayed. Storage is replaced by one that records each save, and whole
 * games are driven by scripted touches, with their display lists compared as pictures of the
 * screen.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"
#include "platform/scene/stage.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::Key;

using Commits = std::vector<PreferenceMap>;

class RecordingStorage final : public PreferenceStorage {
 public:
  explicit RecordingStorage(Commits& commits) : commits_(commits) {}

  std::optional<PreferenceMap> Load() override { return PreferenceMap{}; }
  bool Save(const PreferenceChanges& changes) override {
    commits_.push_back(changes.written);
    return true;
  }

 private:
  // Refers to the test's own list, which must be declared before the stage that owns this storage,
  // so as to outlive it.
  Commits& commits_;
};

TEST(Commits, AFramesWritesAreReadableAtOnceAndSavedTogetherAtItsEnd) {
  Commits commits;
  Stage stage(std::make_unique<RecordingStorage>(commits));
  Witness& shop = stage.AddStarted("shop");
  shop.Run(shop.After(1ms, [&] { stage.preferences.SetInt("coins", 5); }));
  shop.Run(shop.After(2ms, [&] {
    EXPECT_EQ(stage.preferences.GetCount("coins"), 5);
    stage.preferences.SetFlag("bought", true);
  }));
  stage.Frame(16ms);
  // Writes the value that is already there, which must not cause a second save.
  stage.preferences.SetInt("coins", 5);
  stage.Frame(16ms);
  EXPECT_THAT(commits, ElementsAre(ElementsAre(Key("bought"), Key("coins"))));
}

TEST(Idling, TheLoopMaySleepUntilTheNextRoutineIsDueAndForEverIfThereIsNone) {
  GameDriver game({.stop_at_splash = true});
  game.Advance(500ms);
  // The splash ends at 2 s, so 1500 ms are left after the first 500.
  EXPECT_EQ(game.runtime().IdleTime(), 1500ms);
  game.Advance(2500ms);
  EXPECT_EQ(game.runtime().IdleTime(), std::nullopt);

  game.Start(Mode::Classic);
  // With one gap left, the tile held over {4, 0} completes the row, so the check covers a finger
  // resting on a full row.
  game.FillRow(4, /*except=*/{0});
  game.Hold(game.Deal(kSingleTile), {4, 0});
  game.Advance(200ms);
  EXPECT_EQ(game.runtime().IdleTime(), std::nullopt) << "a finger at rest moves nothing";

  game.LetGo();
  // Zero means that the next frame is wanted at once, as the release sets things moving.
  EXPECT_EQ(game.runtime().IdleTime(), 0ms);
  game.Advance(1s);
  EXPECT_EQ(game.runtime().IdleTime(), std::nullopt);
  const DisplayList still = game.runtime().Display();
  // A move with no press before it must leave the picture unchanged.
  game.Frame(16ms, {{Touch::Phase::Move, {500, 500}}});
  EXPECT_TRUE(game.runtime().Display() == still);
}

// Blind drags from the four slots in turn, in frames of uneven length.
std::vector<DisplayList> Film(const GameDriver& game) {
  // A fixed seed of its own gives every film the same drags, so that two games can differ by their
  // own seed alone.
  Random hand(7);
  std::vector<DisplayList> film;
  for (int drag = 0; drag < 40; ++drag) {
    // Gives x = -3.6, -1.2, 1.2 and 3.6 in turn.
    const Vec2 slot = WorldToScreen({-3.6F + 2.4F * static_cast<float>(drag % 4), -6});
    // Braces fix the order of the two draws, x before y; the replay depends on it.
    const Vec2 aim{static_cast<float>(hand.Range(150, 930)),
                   static_cast<float>(hand.Range(600, 1350))};
    for (const Touch& touch : {Touch{Touch::Phase::Down, slot}, Touch{Touch::Phase::Move, aim},
                               Touch{Touch::Phase::Up, aim}}) {
      // One touch a frame makes three pictures a drag, 120 in all.
      game.runtime().Frame(1ms * hand.Range(1, 90), {&touch, 1});
      film.push_back(game.runtime().Display());
    }
  }
  return film;
}

TEST(Replaying, TheSameSeedAndTouchesGiveTheSameGameFrameForFrame) {
  const auto play = [](std::uint64_t seed) {
    GameDriver game({.seed = seed});
    game.Start(Mode::Classic);
    std::vector<DisplayList> film = Film(game);
    // Guards against drags that all miss, which would make any two films alike.
    EXPECT_GT(game.board().moves, 4) << "the game should reach a second deal";
    return std::pair(std::move(film), game.Saved());
  };
  const auto first = play(5);
  EXPECT_TRUE(play(5) == first);
  // Shows that the comparison can fail, and that the seed does reach the game.
  EXPECT_FALSE(play(6) == first);
}

}  // namespace
}  // namespace tilegrove
