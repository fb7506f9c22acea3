/*
 * Starts a story mode at its first open challenge, from the choice of difficulty to the first
 * deal.
 */
#include "modes/story_mode.h"

#include "shell/game_manager.h"

namespace tilegrove {

void StoryMode::StartMode(int indexDifficultyBegin) {
  shapes_level.clear();
  GM->game_mode_selected = mode;
  SetUp(SelectChallenge(indexDifficultyBegin));
  ShapesGenerate();
  // SetUp may already have ended the game, and the shapes then stay locked.
  BM->canShapeMove = BM->IsGameOpen();
}

void StoryMode::FillPoolWithSimpleShapes() {
  constexpr std::ptrdiff_t kSimpleShapes = 31;
  shapes_level.assign(BM->Shapes.begin(), BM->Shapes.begin() + kSimpleShapes);
}

int StoryMode::SelectChallenge(int indexDifficultyBegin) {
  const std::optional<std::size_t> open = GM->CurrentSlotProgress().FirstOpen();
  if (open) GM->game_challenge_selected = *open;
  // The slot's first difficulty, so that next and restart choose afresh.
  GM->game_challenge_difficulty_selected = indexDifficultyBegin;
  GM->GameChallengeStart();
  // With a first difficulty of 4 and challenge 2 open, this gives 6; with none open it falls back
  // to 4.
  return indexDifficultyBegin + static_cast<int>(open.value_or(0));
}

}  // namespace tilegrove
