/*
 * Shows the pattern, counts down, hides it and then deals. SetUp marks the pattern as due, and
 * ShapesGenerate uses that mark up once the tutorial page was shown.
 */
#include "modes/memory_pattern_mode.h"

#include "meta/tutorial_manager.h"

namespace tilegrove {
namespace {

constexpr char kPattern = '#';
constexpr Duration kPatternDelay = 1s;
constexpr int kSecondsShown = 3;

}  // namespace

void GameMode_3::ShapesGenerate() {
  // The order matters: before the page was shown the exchange is skipped, so the pattern stays due
  // for the call from TutorialClose.
  if (TM->WasShown(mode) && std::exchange(pattern_due_, false)) Run(AddShapesCheck());
}

void GameMode_3::Stop_game_3_coroutine() {
  txt_counter_game_3->text.clear();
  pattern_due_ = false;
  StopRoutines();
}

void GameMode_3::SetUp(int difficulty) {
  BM->Panel_counter_game_3->SetActive(true);
  PuzzleMode::SetUp(difficulty);
  pattern_due_ = level_ != nullptr;
}

void GameMode_3::Prepare(Cell& cell, char mark) {
  // Pattern cells look like the others; only game3_check tells them apart.
  cell.Paint(BM->sprCellUnselected_1);
  cell.game3_check = mark == kPattern;
}

Routine GameMode_3::AddShapesCheck() {
  co_await Wait(kPatternDelay);
  fieldObjective = BM->cells.Where(&Cell::game3_check);
  for (Cell* cell : fieldObjective) cell->Renderer.image = BM->sprBlock;
  for (int left = kSecondsShown; left > 0;) {
    co_await Wait(1s);
    // The label reads 2, 1 and 0 after one, two and three seconds, and is cleared right after the
    // 0.
    txt_counter_game_3->ShowNumber(--left);
  }
  txt_counter_game_3->text.clear();
  for (Cell* cell : fieldObjective) cell->Unselect();
  DealIfOutOfShapes();
}

Routine GameMode_3::checkmatch3() {
  co_await Wait(kSettleTime);
  JudgeStrictly(IsObjectiveCovered());
}

}  // namespace tilegrove
