// The game's window and main loop. It draws only when the picture has changed, and otherwise sleeps
// until the next event or the next routine that is due.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/runtime.h"
#include "platform/sdl/painter.h"

namespace tilegrove::sdl {

class Window {
 public:
  Window(const std::string& title, const Image& icon, Typesetter& typesetter);

  // Draws the list unless it is already on screen, and says whether it did.
  bool Show(DisplayList list);
  // Returns when the game quits or the window is closed, with everything saved.
  void Run(Runtime& runtime);

  Painter& painter() { return painter_; }

 private:
  using Clock = std::chrono::steady_clock;

  struct Input {
    std::vector<Touch> touches;
    bool close = false;
  };

  Input WaitForInput(std::optional<Duration> timeout);
  void Handle(const SDL_Event& event, Input& input);
  void HandleWindow(const SDL_WindowEvent& event, Input& input);
  Vec2 WindowSize() const;
  Duration FramePeriod() const;

  Subsystem video_{SDL_INIT_VIDEO};
  WindowHandle window_;
  RendererHandle renderer_;
  Painter painter_;
  std::optional<DisplayList> on_screen_;
};

}  // namespace tilegrove::sdl
