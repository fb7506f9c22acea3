// The start that all modes of the challenge map share: it finds the first challenge of the pressed
// mode button that is not won yet, and has the mode set up that difficulty.
#pragma once

#include "core/board_manager.h"
#include "modes/level.h"

namespace tilegrove {

class StoryMode : public GameModeBase {
 public:
  using GameModeBase::GameModeBase;

  void StartMode(int indexDifficultyBegin) final;
  // Difficulties 1 to this have level data.
  virtual int LevelCount() const = 0;

 protected:
  // The pool is empty and the board not built yet. The difficulty may be one without level data.
  virtual void SetUp(int difficulty) = 0;

  // The thirty-one simplest shapes.
  void FillPoolWithSimpleShapes();

 private:
  int SelectChallenge(int indexDifficultyBegin);
};

}  // namespace tilegrove
