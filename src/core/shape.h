// A dealt shape, whose children are its tiles. It lights up the cells under it once every tile has
// one, and on release lands them and lets the mode judge the board.
#pragma once

#include <vector>

#include "core/draggable.h"
#include "core/footprint.h"
#include "core/tile.h"

namespace tilegrove {

class Shape final : public Draggable {
 public:
  Shape(SceneObject& object, BoardManager& board, Footprint covers);

  void AddCollisionCount() override;
  void RemoveCollisionCount() override;
  bool CheckPlaceFree() const override;

  std::vector<Tile*> Tiles() const { return object().GetInChildren<Tile>(); }

  const Footprint footprint;
  const int TilesMaxCount;

 private:
  bool Drop() override;
  std::vector<Cell*> TargetCells() const;
};

// The size of a footprint's bounding box, and where a tile of it lies from that box's centre.
Vec2 PixelSizeOf(const Footprint& footprint);
Vec2 PlaceInShape(const Footprint& footprint, GridPosition tile);

}  // namespace tilegrove
