// How tall a window opens where the desktop has room. It is half as wide.
#pragma once

#include <SDL.h>

namespace tilegrove::sdl {

// The benchmark sets the variable, to stand in for a screen with more pixels.
inline int PreferredWindowHeight() {
  constexpr int kUsual = 1080;
  const char* asked = SDL_getenv("TILEGROVE_WINDOW_HEIGHT");
  return asked != nullptr && SDL_atoi(asked) > 0 ? SDL_atoi(asked) : kUsual;
}

}  // namespace tilegrove::sdl
