#include "modes/outline_fill_mode.h"

namespace tilegrove {
namespace {

constexpr Duration kWinDelay = 500ms;

}  // namespace

void GameMode_2::MatchCheck() {
  if (!IsObjectiveCovered()) return ShapesGenerate();
  StopRoutines();  // A deal still waiting from the drop before would find nothing that fits.
  Run(checkmatch());
}

Routine GameMode_2::checkmatch() {
  co_await Wait(kWinDelay);
  BM->ConditionWin();
}

}  // namespace tilegrove
