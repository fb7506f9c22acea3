// What the board, the shapes and the tiles ask of the mode being played, and the steps that modes
// share. Left as it is, a mode clears lines and deals four shapes at a time.
#pragma once

#include <functional>
#include <span>

#include "core/deal.h"
#include "core/mode.h"

namespace tilegrove {

class BoardManager;
class GameManager;
class TutorialManager;

class GameModeBase : public Component {
 public:
  GameModeBase(SceneObject& object, Mode number) : Component(object), mode(number) {}

  // Sets up a whole game on an empty board and starts the first deal.
  virtual void StartMode(int indexDifficultyBegin) = 0;
  // The game is being left or restarted; nothing of it may act later.
  virtual void StopMode() { StopRoutines(); }

  // Reports from pieces and drops, each of interest to one mode.
  virtual void MaggotRemove() {}
  virtual void CrystalRemove(std::size_t /*crystal_index*/) {}
  virtual void Game_5_AddCounter(int /*count*/) {}
  virtual void checkButterfly() {}
  virtual void ButterflyRemove() {}

  // Judges the board after a drop.
  virtual void MatchCheck();
  // Deals, shortly, if the player has no shapes, and sees whether the game can go on.
  virtual void ShapesGenerate() { Run(AddShapesCheck()); }
  // The same, without whatever else a mode makes of a move, such as growing harder.
  void CheckAgain() { Run(AddShapesCheck()); }

  // Drops are refused while the mode is still moving pieces itself.
  virtual bool IsBoardSettled() const { return true; }
  // A drop needs at least one such cell, and only these light up.
  virtual bool CanAnchorOn(const Cell& /*cell*/) const { return true; }

  const Mode mode;
  GameManager* GM = nullptr;
  BoardManager* BM = nullptr;
  TutorialManager* TM = nullptr;
  Pool shapes_level;

 protected:
  // Lets a drop's frame end before the panel or the board is looked at.
  static constexpr Duration kSettleTime = 50ms;
  // The player sees every shape dimmed before the game ends.
  static constexpr Duration kLoseDelay = 500ms;
  static constexpr int kPointsPerGroup = 9;

  Random& random() const;

  // `prepare` paints, closes or fills each cell, row by row from the bottom left.
  void BuildBoard(int size, const std::function<void(Cell&)>& prepare);
  void BuildCheckerboard();
  // From indices into `BoardManager::Shapes`.
  void FillPool(std::span<const int> shapes);
  // Hits every piece of every full row, column and box once.
  void ClearLines(int points_per_group);

  virtual Routine AddShapesCheck();
  // The rest of `AddShapesCheck`, after its first wait.
  Routine DealAndTestFit();
  void DealIfOutOfShapes();
  // Dims the shapes that fit nowhere, and after `delay` loses the game if that was all of them.
  Routine LoseIfNothingFits(Duration delay);

  virtual void Deal(SceneObject& panel) { DealFour(shapes_level, panel, random()); }
  virtual void Lose();

 private:
  bool RunFitTest() const;
};

}  // namespace tilegrove
