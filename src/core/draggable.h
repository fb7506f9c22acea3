// What shapes and booster pieces have in common: they wait in a slot of the shapes panel at half
// size, ride above the finger at full size, and go back if the drop is refused.
#pragma once

#include "platform/scene/input.h"

namespace tilegrove {

class BoardManager;

class Draggable : public PressArea {
 public:
  static constexpr float kRestingScale = 0.5F;
  // So that the finger hides nothing. Logical pixels.
  static constexpr float kRaise = 200;

  Draggable(SceneObject& object, BoardManager& board, Vec2 full_size);

  // Told by its tiles as their contacts begin, last and end.
  virtual void AddCollisionCount() = 0;
  virtual void RemoveCollisionCount() = 0;

  // Whether there is room for it anywhere on the board.
  virtual bool CheckPlaceFree() const;
  void ShapeEnable() { SetUsable(true); }
  void ShapeDisable() { SetUsable(false); }

  void ReturnToSlot();

  int TilesCollisionCount = 0;

 protected:
  // False refuses the drop. After true the object is destroyed.
  virtual bool Drop() = 0;

  BoardManager& BM;

 private:
  void Start() override { startPos = object().position; }
  void OnPress(Vec2 finger) override;
  void OnDrag(Vec2 finger) override;
  void OnRelease(bool inside) override;
  void OnCancel() override { ReturnToSlot(); }
  void SetUsable(bool usable);

  Vec2 startPos;  // Within the panel.
  Vec2 offset;    // From the finger.
  bool held_ = false;
};

}  // namespace tilegrove
