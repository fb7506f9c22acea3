// The cells that each class of shape covers, at each angle.
#pragma once

#include <string_view>
#include <vector>

#include "core/grid_position.h"

namespace tilegrove {

// Offsets from the lower left corner of the bounding box, sorted.
using Footprint = std::vector<GridPosition>;

// From a drawing such as "##/.#": rows from the top, `#` for a tile.
Footprint ParseFootprint(std::string_view drawn);

// Angles turn clockwise. Empty for an unknown class, or an angle at which the class has no form.
Footprint FootprintOf(std::string_view shape_class, float angle);

// The number of rows and columns of the bounding box.
GridPosition Extent(const Footprint& footprint);

}  // namespace tilegrove
