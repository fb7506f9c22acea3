// Screens are shown by moving them to the middle and hidden by parking them out of sight.
#pragma once

#include "platform/scene/geometry.h"

namespace tilegrove {

inline constexpr Vec2 kOnScreen{0, 0};
inline constexpr Vec2 kParkedLeft{-2500, 0};
inline constexpr Vec2 kParkedRight{2500, 0};
inline constexpr Vec2 kParkedAbove{0, 2500};
inline constexpr Vec2 kParkedAboveLeft{-2500, 2500};
inline constexpr Vec2 kParkedAboveRight{2500, 2500};
inline constexpr Vec2 kParkedFarAboveLeft{-5000, 2500};
inline constexpr Vec2 kMapParked{0, -30};  // The challenge map moves in world units.

}  // namespace tilegrove
