// A story mode that deals a fixed set of shapes onto a drawn board, where nothing is ever cleared.
#pragma once

#include "modes/story_mode.h"

namespace tilegrove {

class PuzzleMode : public StoryMode {
 public:
  PuzzleMode(SceneObject& object, Mode number, const LevelTable& levels, Spacing spacing)
      : StoryMode(object, number), levels_(levels), spacing_(spacing) {}

  int LevelCount() const override { return static_cast<int>(levels_.size()); }

 protected:
  // Builds the level's board and pool; without level data there are neither cells nor shapes.
  void SetUp(int difficulty) override;
  // For every cell that is not blank; blank ones are closed. By default a cell to be covered.
  virtual void Prepare(Cell& cell, char mark);

  void Deal(SceneObject& panel) final { DealWholePool(shapes_level, panel, spacing_); }
  // For modes whose first fit test follows the first drop.
  Routine DealOnly();
  // After a drop: the win if `solved`, otherwise the fit test.
  void Judge(bool solved, Duration lose_delay);
  // The same, except that using up the shapes loses at once.
  void JudgeStrictly(bool solved);

  bool IsObjectiveCovered() const { return AllOccupied(fieldObjective); }

  const Level* level_ = nullptr;
  std::vector<Cell*> fieldObjective;  // The cells that a win needs covered.

 private:
  const LevelTable& levels_;
  Spacing spacing_;
};

}  // namespace tilegrove
