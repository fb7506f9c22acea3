/*
 * Puts pieces on a cell and takes them off, switching its collider so that a cell with a piece is
 * not free.
 */
#include "core/cell.h"

#include "core/conventions.h"
#include "core/tile.h"

namespace tilegrove {

Tile* Cell::Piece() const { return IsOccupied() ? object().Child(0).Get<Tile>() : nullptr; }

Tile& Cell::Place(const Template<Tile>& piece) {
  Tile& placed = piece(object());
  placed.object().order = kPieceOrder;
  Close();
  return placed;
}

void Cell::RemovePiece() {
  object().DestroyChildren();
  Open();
}

void Cell::MakeDanger(const Image* look) {
  RemovePiece();
  // RemovePiece has just opened the cell, so closing it has to come second.
  Close();
  Paint(look);
}

void Cell::Paint(const Image* look) {
  CellSpriteDefault = look;
  Unselect();
}

void Cell::OnContactExit(std::string_view other_tag) {
  if (other_tag == kTileTag) Unselect();
}

}  // namespace tilegrove
