// Where on the screen a finger must go.
#pragma once

#include "core/board_manager.h"

namespace tilegrove {

inline Vec2 PointOf(const SceneObject& object) { return WorldToScreen(object.World().position); }

// For a piece picked up by its centre, so that the lower left corner of its bounding box lies over
// a cell. `origin` is the board's lower left cell.
inline Vec2 FingerFor(const Draggable& piece, const Cell& origin, GridPosition corner) {
  const Vec2 half_extent = (piece.size / kPixelsPerUnit - Vec2{1, 1}) / 2;
  const Vec2 centre = origin.object().World().position + half_extent +
                      Vec2{static_cast<float>(corner.column), static_cast<float>(corner.row)};
  return WorldToScreen(centre) + Vec2{0, Draggable::kRaise};
}

}  // namespace tilegrove
