// One square of the board. It is free while its collider is on and occupied while it has a child;
// a closed cell is neither, so no row, column or box through it ever fills.
#pragma once

#include "core/grid_position.h"
#include "platform/scene/contacts.h"
#include "platform/scene/widgets.h"

namespace tilegrove {

class Tile;

class Cell final : public Component {
 public:
  Cell(SceneObject& object, Sprite& renderer, Collider& collider)
      : Component(object), Renderer(renderer), collider_(collider) {}

  bool IsFree() const { return collider_.enabled; }
  bool IsOccupied() const { return !object().children().empty(); }
  // Null unless occupied.
  Tile* Piece() const;

  void Open() { collider_.enabled = true; }
  void Close() { collider_.enabled = false; }
  // Makes a piece on this cell, which must be empty.
  Tile& Place(const Template<Tile>& piece);
  // Frees the cell without a hit: the piece simply goes.
  void RemovePiece();
  // Closes the cell for the rest of the game; any piece on it goes.
  void MakeDanger(const Image* look);

  // Changes the cell's own look, at once.
  void Paint(const Image* look);
  void Select() { Renderer.image = CellSpriteSelected; }
  void Unselect() { Renderer.image = CellSpriteDefault; }

  GridPosition position;
  const Image* CellSpriteDefault = nullptr;
  const Image* CellSpriteSelected = nullptr;
  Sprite& Renderer;
  bool game3_check = false;          // Part of the pattern to remember.
  bool game_mode_12_dotted = false;  // The water path may grow here.
  bool barrier = false;              // The water path must go round.

 private:
  void OnContactExit(std::string_view other_tag) override;

  Collider& collider_;
};

}  // namespace tilegrove
