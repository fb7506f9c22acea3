// Owners for the handles of the SDL libraries.
#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

namespace tilegrove::sdl {

template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* handle) const {
    Free(handle);
  }
};

using WindowHandle = std::unique_ptr<SDL_Window, Deleter<SDL_DestroyWindow>>;
using RendererHandle = std::unique_ptr<SDL_Renderer, Deleter<SDL_DestroyRenderer>>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, Deleter<SDL_FreeSurface>>;
using TextureHandle = std::unique_ptr<SDL_Texture, Deleter<SDL_DestroyTexture>>;
using StreamHandle = std::unique_ptr<SDL_RWops, Deleter<SDL_RWclose>>;

inline StreamHandle StreamOver(std::string_view bytes) {
  return StreamHandle(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

// Keeps one of SDL's subsystems running.
class Subsystem {
 public:
  explicit Subsystem(Uint32 which);
  Subsystem(const Subsystem&) = delete;
  Subsystem& operator=(const Subsystem&) = delete;
  ~Subsystem();

  bool IsRunning() const { return running_; }

 private:
  Uint32 which_;
  bool running_ = false;
};

// System libraries complain on stderr about every device they probe in vain. While this lives,
// those lines go nowhere.
class QuietProbe {
 public:
  QuietProbe();
  QuietProbe(const QuietProbe&) = delete;
  QuietProbe& operator=(const QuietProbe&) = delete;
  ~QuietProbe();

 private:
  int saved_stderr_;
};

}  // namespace tilegrove::sdl
