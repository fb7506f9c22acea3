// The tags, drawing orders and animation parameters on which the play code and the templates agree.
#pragma once

#include <string_view>

namespace tilegrove {

inline constexpr std::string_view kCellTag = "Cell";
inline constexpr std::string_view kTileTag = "Tile";
inline constexpr std::string_view kBoosterTileTag = "BusterTile";

// Added to the order of the parent.
inline constexpr int kPieceOrder = 1;
inline constexpr int kHeldOrder = 10;

inline constexpr std::string_view kFadeDown = "Fade_Down";
inline constexpr std::string_view kSwing = "Swing";
inline constexpr std::string_view kMaggotHealth = "hp";
inline constexpr std::string_view kButterflyState = "state";

enum class ButterflyState { Resting, TakingOff, Landing, Caught };

}  // namespace tilegrove
