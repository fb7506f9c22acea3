// A classic game at its first deal, and what the tests of the common rules look for in it.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "driver/aim.h"
#include "meta/hint.h"
#include "meta/task_manager.h"
#include "modes/mode_steps.h"

namespace tilegrove {

class ClassicGame : public GameDriver {
 public:
  static constexpr int kPurse = 100;
  // From the drop after which nothing fits to the loss.
  static constexpr Duration kLossDelay = 600ms;

  explicit ClassicGame(DriverOptions options = {}) : GameDriver(WithPurse(std::move(options))) {
    Start(Mode::Classic);
    sounds.clear();
  }

  void SetScore(int score) const { hub().AddScore(score - hub().Score); }
  int Score() const { return std::stoi(hub().TxtScore->text); }
  int SavedCoins() const { return std::stoi(Saved("coins")); }

  bool ShowsHint(HintId hint) const {
    return ShowsText(hub().LM->GetHint(static_cast<std::size_t>(hint)));
  }
  bool HasDone(TaskSlot task) const {
    return hub().TM->gameEventInfo.taskCompleted[static_cast<std::size_t>(task)];
  }

  // A drop that brings the score to `score` and leaves a square with no room.
  void DropIntoDeadEnd(int score = 1) {
    Crowd(*this, {8, 8});
    SetScore(score - 1);
    EXPECT_TRUE(DropTile(*this, {8, 8}, kSquare));
  }

  // The same, up to the very moment of the loss.
  void LoseWith(int score) {
    DropIntoDeadEnd(score);
    Advance(kLossDelay);
  }

  void TapBooster(int number) { Tap("booster panel/booster " + std::to_string(number)); }

  Vec2 CentreOf(GridPosition cell) const { return PointOn(CellAt(cell)); }
  static Vec2 PointOn(const Component& thing) { return PointOf(thing.object()); }
  // Where the finger is when a piece held by its centre is over that cell's.
  Vec2 FingerFor(GridPosition cell) const { return CentreOf(cell) + Vec2{0, Draggable::kRaise}; }

  Cells Lit() const { return CellsShowing(*this, "cell_selected"); }

 private:
  static DriverOptions WithPurse(DriverOptions options) {
    options.stored.emplace("coins", kPurse);
    return options;
  }
};

}  // namespace tilegrove
