// What a stray tap could cost the player: coins, saved data, and the game being played.
#pragma once

#include <string>

#include "driver/game_driver.h"

namespace tilegrove {

class Stakes {
 public:
  explicit Stakes(const GameDriver& game)
      : game_(game),
        coins_(game.hub().coins),
        saved_values_(game.Saved().size()),
        in_play_(game.board().IsUndecided()),
        first_cell_(game.board().cells.At({0, 0})) {}

  // What has been lost since, or "".
  std::string Lost() const {
    if (game_.Saved().size() < saved_values_) return "saved data";
    if (game_.hub().coins < coins_) return "coins";
    return in_play_ && !first_cell_ ? "a game" : "";
  }

 private:
  const GameDriver& game_;
  int coins_;
  std::size_t saved_values_;
  bool in_play_;
  Ref<Cell> first_cell_;
};

}  // namespace tilegrove
