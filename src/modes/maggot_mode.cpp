/*
 * Places a maggot on each digit of the level's board and counts them; MaggotRemove counts down and
 * wins the game at zero.
 */
#include "modes/maggot_mode.h"

namespace tilegrove {

void GameMode_1::MaggotRemove() {
  if (--maggotCounter == 0) BM->ConditionWin();
}

void GameMode_1::SetUp(int difficulty) {
  // Reset before the early return and the count, so nothing carries over from the last game.
  maggotCounter = 0;
  BuildCheckerboard();
  const Level* level = FindLevel(MaggotLevels(), difficulty);
  if (level == nullptr) return;
  FillPool(level->shapes);
  for (Cell* cell : BM->cells) {
    if (const auto health = DigitOf(level->At(cell->position))) {
      cell->Place(prefabMaggot).health = static_cast<int>(*health);
      ++maggotCounter;
    }
  }
}

}  // namespace tilegrove
