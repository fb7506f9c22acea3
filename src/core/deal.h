// The ways in which shapes are laid out in the shapes panel.
#pragma once

#include <functional>
#include <vector>

#include "core/shape.h"
#include "platform/system/random.h"

namespace tilegrove {

// The shape templates that a game deals from; one may be listed more than once.
using Pool = std::vector<Template<Shape>>;

// Four different entries, or as many as there are. `on_dealt` hears of each before the next is
// drawn.
void DealFour(const Pool& pool, SceneObject& panel, Random& random,
              const std::function<void(std::size_t turn, Shape&)>& on_dealt = {});

// Three entries, repeats allowed.
void DealThree(const Pool& pool, SceneObject& panel, Random& random);

enum class Spacing {
  Wide,          // Rows three units apart; four shapes to a row from seven shapes on.
  Fixed,         // Rows two units apart.
  FixedCentred,  // As `Fixed`, but a lone shape stands in the middle.
};

// Every entry in order, in at most two rows.
void DealWholePool(const Pool& pool, SceneObject& panel, Spacing spacing);

}  // namespace tilegrove
