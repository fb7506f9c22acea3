/*
 * Judges the mosaic once a drop has settled; a finished picture also earns an achievement and a
 * task reward.
 */
#include "modes/picture_assembly_mode.h"

#include <algorithm>

#include "meta/achievements_manager.h"
#include "meta/task_manager.h"
#include "shell/game_manager.h"

namespace tilegrove {

int FrameMargin(const Level& level) {
  // A middle row that opens with two blanks gives 2; the row must hold at least one mark that is
  // not blank.
  return static_cast<int>(level.board[level.board.size() / 2].find_first_not_of(kBlank));
}

void GameMode_7::SetUp(int difficulty) {
  PuzzleMode::SetUp(difficulty);
  if (const Game_7_diff* pieces = FindLevel(BM->game_7_shapes, difficulty)) {
    shapes_level = pieces->game_7_shapes;
  }
}

Routine GameMode_7::checkmatch() {
  co_await Wait(kSettleTime);
  if (!BM->IsGameOpen()) co_return;
  const bool whole = IsPictureWhole();
  JudgeStrictly(whole);
  if (!whole) co_return;
  const int picture = GM->game_challenge_difficulty_selected;
  // Pictures count from 1 and achievements from 0, so picture 1 earns entry 0.
  GM->AM->AddAch(AchievementPage::Mosaics, static_cast<std::size_t>(picture - 1));
  GM->TM->TaskCheckReward(picture, TaskSlot::Mosaic);
}

bool GameMode_7::IsPictureWhole() const {
  return std::ranges::all_of(fieldObjective, [](const Cell* cell) {
    const Tile* tile = cell->Piece();
    return tile != nullptr && tile->objectivePosition == tile->currentPosition;
  });
}

}  // namespace tilegrove
