/*
 * Counts the won challenges of one mode slot and shows the count on its button. The slot is found
 * from the button's place in the scene, and the progress itself belongs to the hub. A win is
 * therefore marked in the hub first and then counted again here, which also redraws the button and
 * refreshes the part's progress.
 */
#include "meta/challenge_mode.h"

#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr Duration kCountDelay = 500ms;

struct MaskStep {
  int percent;
  float scale;
};
// Matched exactly. Three challenges give 33, 66 and 100 after truncation; at any other percentage,
// 0 included, the mask keeps its scale.
constexpr auto kMaskSteps = std::to_array<MaskStep>({{33, 0.5F}, {66, 1}, {100, 2}});

}  // namespace

void ChallengeMode::ChallengeModeChange() { GM->CurrentChallengeMode = this; }

void ChallengeMode::challengeCompleted(std::size_t indexChallenge) {
  GM->MarkChallengeWon(*this, indexChallenge);
  challengeProgressCalc();
}

Routine ChallengeMode::animStart() const {
  // The current button is looked up after the wait, so a change made during that frame decides
  // which icon plays.
  co_await NextFrame();
  GM->CurrentChallengeMode->anim->PlayEntrance();
}

void ChallengeMode::Start() {
  const SceneObject& level = *object().parent()->parent();
  // Moving or nesting objects differently in the map would tie the button to another slot's
  // progress.
  mode_index = object().SiblingIndex();
  level_index = level.SiblingIndex();
  part_index = level.parent()->parent()->SiblingIndex();
  setProgressVisual();
  Run(loaddata());
}

Routine ChallengeMode::loaddata() {
  // Until this wait ends, the button shows the zero count drawn by `Start`.
  co_await Wait(kCountDelay);
  challengeProgressCalc();
}

void ChallengeMode::challengeProgressCalc() {
  challenge_mode_progress = CountSet(
      GM->CurrentProgressParts[part_index].levels[level_index].modes[mode_index].challenges);
  btnMode->enabled = challenge_mode_progress < ChallengeCount;
  setProgressVisual();
  GM->getPartProgress();
}

void ChallengeMode::setProgressVisual() const {
  const int percent = challenge_mode_progress * 100 / ChallengeCount;
  btnMode->SetRestingFace(percent == 100 ? GM->challenge_color_progress_completed
                                         : GM->challenge_color_progress_default);
  for (const MaskStep& step : kMaskSteps) {
    if (step.percent == percent) maskArea->scale = step.scale;
  }
  txt_challenge_progress->ShowRatio(challenge_mode_progress, ChallengeCount);
}

}  // namespace tilegrove
