/*
 * Counts placed tiles up to a target chosen by difficulty and wins on reaching it.
 */
#include "modes/tile_counter_mode.h"

#include <algorithm>

namespace tilegrove {
namespace {

constexpr std::array kTargets = {75, 100, 125};

}  // namespace

int GameMode_5::LevelCount() const { return static_cast<int>(kTargets.size()); }

void GameMode_5::Game_5_AddCounter(int count) {
  // The cap lets the test for equality below work: 70 plus 9 with a target of 75 gives 75.
  field_counter = std::min(field_counter + count, field_counter_target);
  txt_target_game_5->ShowRatio(field_counter, field_counter_target);
  if (field_counter == field_counter_target) BM->ConditionWin();
}

void GameMode_5::SetUp(int difficulty) {
  BM->Panel_target_game_5->SetActive(true);
  FillPoolWithSimpleShapes();
  BuildCheckerboard();
  const int* target = FindLevel(kTargets, difficulty);
  field_counter = 0;
  // Without level data the target is 0, which the next count reaches at once.
  field_counter_target = target != nullptr ? *target : 0;
  txt_target_game_5->ShowRatio(field_counter, field_counter_target);
}

}  // namespace tilegrove
