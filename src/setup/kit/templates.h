// The part that every piece on the board is made from.
#pragma once

#include "platform/scene/widgets.h"

namespace tilegrove {

// An object with the sprite, collider and animator that a `Tile` expects.
SceneObject& AddTileBody(SceneObject& parent, const Image* look, Vec2 at = {});

}  // namespace tilegrove
