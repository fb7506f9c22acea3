// Plays the line-clearing modes by touch. It sees only what a player sees, the board and the dealt
// shapes, and looks ahead to the end of the deal.
#pragma once

#include "driver/game_driver.h"

namespace tilegrove {

class LinePlayer {
 public:
  enum class Style {
    Careful,
    CarefulWithBoosters,  // Breaks tiles when room runs short, as long as its coins last.
    Careless,             // Makes the worst drop it can find.
  };

  explicit LinePlayer(GameDriver& game) : game_(game) {}

  // One drop, after which the board has settled. The game must be open.
  void Move(Style style);
  // Until the game has ended and its panel is open.
  void PlayOut(Style style);
  // Buys the largest booster and uses it where it does most good. The board must hold a piece.
  void UseBooster();

  int drops = 0;
  int boosters = 0;

 private:
  GameDriver& game_;
};

}  // namespace tilegrove
