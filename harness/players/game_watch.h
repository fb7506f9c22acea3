// Looks at a game after every frame for the things that must never happen, whatever the player
// does, and counts the games and outcomes that it sees.
#pragma once

#include <array>
#include <stdexcept>

#include "driver/game_driver.h"

namespace tilegrove {

class GameFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ModeTally {
  int games = 0;
  int wins = 0;
  int losses = 0;
};

struct WatchTally {
  std::array<ModeTally, kModeCount> modes{};
  int continued_towers = 0;
  int erasures = 0;
};

class GameWatch {
 public:
  GameWatch(const GameDriver& game, WatchTally& tally);

  // Throws `GameFault`.
  void Check();

 private:
  using State = BoardManager::State;

  // Progress that may only ever grow.
  struct Standing {
    int challenges_and_floors = 0;
    int unlocked_levels = 0;
    int achievements = 0;
    std::size_t task_steps = 0;
  };

  // The game on the board at the last check.
  struct Followed {
    Ref<Cell> first_cell;
    State state = State::NoGame;
    bool is_replay = false;
    int progress_before = 0;
    std::ptrdiff_t sounds_before = 0;
  };

  Standing CurrentStanding() const;
  void CheckCells() const;
  void CheckScreens() const;
  void CheckSomethingToDo() const;
  void CheckCoins() const;
  void CheckStanding();
  void CheckStore();
  void CheckGameLeft() const;
  void FollowNewGame();
  void CheckNothingFits() const;
  void CheckOutcome();

  const GameDriver& game_;
  WatchTally& tally_;
  Followed followed_;
  Standing standing_;
  PreferenceMap saved_;
  bool settings_were_open_ = false;
  bool video_was_showing_ = false;
};

}  // namespace tilegrove
