// One square piece: a tile of a shape, which finds its cell by contact and lands there, or a piece
// that a mode puts straight on the board. Hits wear it down until it breaks and frees its cell.
#pragma once

#include <cstddef>

#include "core/cell.h"
#include "platform/scene/animator.h"

namespace tilegrove {

class BoardManager;
class Shape;

enum class BlockType { blockCommon, blockCrystal, blockMaggot, blockFlashlight };

class Tile : public Component {
 public:
  // The object must already have its sprite, collider and animator.
  Tile(SceneObject& object, BoardManager& board);

  // Lands on `CellTarget`: the cell is occupied at once, and the tile then glides to its centre.
  void SetNewPos();
  // One hit. A tile that has already broken ignores it.
  virtual void TileDestroy();
  void TileHover();
  void TileUnHover();

  // The cell it lies on; null in a shape and once broken.
  Cell* cell() const;
  Sprite& sprite() const { return sprite_; }

  int health = 1;
  Label* txt_health = nullptr;
  BlockType blockType = BlockType::blockCommon;
  std::size_t crystal_ind = 0;
  Ref<Cell> CellTarget;
  GridPosition objectivePosition;  // Where it belongs in a mosaic.
  GridPosition currentPosition;

 protected:
  void Start() override { ShowHealth(); }

  virtual void ShowHealth();
  // While the tile is still on its cell, and once it has left it.
  virtual void ReportBreak();
  virtual void ShowBreak();
  virtual void GetPosition(const Cell& target) { currentPosition = target.position; }

  BoardManager& BM;
  Animator& animator_;

 private:
  void OnContact(SceneObject& other, std::string_view other_tag) override;
  void OnContactExit(std::string_view other_tag) override;
  Shape* shape() const;
  void Break(Cell& from);
  Routine Glide();

  Sprite& sprite_;
  Collider& collider_;
};

}  // namespace tilegrove
