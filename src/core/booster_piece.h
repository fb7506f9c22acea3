// The piece that boosters 2, 3 and 4 put in the shapes panel. Each of its tiles hits the board tile
// under it; it is paid for only when it is used.
#pragma once

#include <vector>

#include "core/booster.h"
#include "core/draggable.h"
#include "core/tile.h"

namespace tilegrove {

class BoosterPiece;

class Buster_Tile final : public Component {
 public:
  Buster_Tile(SceneObject& object, BoardManager& board) : Component(object), BM(board) {}

  // Hits the tile it touches, if any.
  void SetNewPos();

  Ref<Tile> CellTarget;
  int health = 1;
  Label* txt_health = nullptr;
  BlockType blockType = BlockType::blockCommon;

 private:
  void Start() override;
  void OnContact(SceneObject& other, std::string_view other_tag) override;
  void OnContactExit(std::string_view other_tag) override;
  // Null under any other parent, where it touches nothing.
  BoosterPiece* piece() const;

  BoardManager& BM;
};

// Anything dragged whose children are booster tiles: the board tiles under it swing.
class Striker : public Draggable {
 public:
  using Draggable::Draggable;

  void AddCollisionCount() override;
  void RemoveCollisionCount() override;

 protected:
  // False if it touches nothing.
  bool Strike();
  std::vector<Tile*> Targets() const;
};

class BoosterPiece final : public Striker {
 public:
  BoosterPiece(SceneObject& object, BoardManager& board, Vec2 full_size, Booster booster)
      : Striker(object, board, full_size), booster_(booster) {}

  bool ads = false;  // The reward for a video: free, and no task counts it.

 private:
  bool Drop() override;

  Booster booster_;
};

}  // namespace tilegrove
