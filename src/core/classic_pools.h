// The shape pools of classic difficulties 1 to 10, which the butterfly's ten levels use as well.
#pragma once

#include <array>

namespace tilegrove {

inline constexpr auto kClassicPools = std::to_array<std::array<int, 8>>({
    {1, 2, 3, 4, 91, 94, 15, 30},
    {0, 1, 4, 5, 7, 92, 9, 11},
    {0, 2, 3, 6, 8, 93, 10, 12},
    {1, 2, 3, 4, 91, 94, 13, 28},
    {0, 1, 4, 5, 7, 92, 16, 22},
    {0, 2, 3, 6, 8, 93, 17, 23},
    {1, 2, 3, 4, 91, 94, 14, 29},
    {0, 1, 4, 5, 7, 92, 18, 20},
    {0, 2, 3, 6, 8, 93, 19, 21},
    {1, 2, 3, 4, 91, 94, 15, 32},
});

}  // namespace tilegrove
