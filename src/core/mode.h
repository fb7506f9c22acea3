// The game modes, by the numbers that the challenge map, the tutorial pages and the mode names use.
#pragma once

#include <cstddef>

namespace tilegrove {

enum class Mode {
  Classic,
  Maggot,
  OutlineFill,
  MemoryPattern,
  Tower,
  TileCounter,
  Mirror,
  PictureAssembly,
  Butterfly,
  Flashlight,
  ArrowFill,
  SlidingBlocks,
  WaterPath,
  MazePath,
};

inline constexpr std::size_t kModeCount = 14;

constexpr std::size_t Number(Mode mode) { return static_cast<std::size_t>(mode); }

}  // namespace tilegrove
