// The four boosters, in the order of their buttons and prices.
#pragma once

#include <array>
#include <cstddef>

namespace tilegrove {

enum class Booster { NewShapes, OneCell, Plus, Block };

inline constexpr std::array kBoosters = {Booster::NewShapes, Booster::OneCell, Booster::Plus,
                                         Booster::Block};

constexpr std::size_t Number(Booster booster) { return static_cast<std::size_t>(booster); }

}  // namespace tilegrove
