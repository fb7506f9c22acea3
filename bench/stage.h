// The game's own window, with nothing rasterised yet, showing and timing every frame that a driver
// plays.
#pragma once

#include <vector>

#include "bare_program.h"
#include "driver/game_driver.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_height.h"
#include "timing.h"

namespace tilegrove::bench {

struct TimedFrame {
  // All since the frame before, up to a finished display list: so the driver's own work as well.
  double logic = 0;
  double whole = 0;  // With drawing and presenting.
  Quads quads;       // Empty if the picture had not changed.
};

class Stage {
 public:
  Stage();

  // For a driver that this stage outlives.
  DriverOptions Showing(DriverOptions options = {});
  void Show(const Runtime& runtime);
  // Those since the last call.
  std::vector<TimedFrame> TakeFrames();

 private:
  sdl::Typesetter typesetter_;
  sdl::Window window_;
  Stopwatch stopwatch_;
  std::vector<TimedFrame> frames_;
};

// The window's pixels to a logical one.
inline float Zoom() { return static_cast<float>(sdl::PreferredWindowHeight()) / kScreenSize.y; }

// Options for a player past the intros whose store is a real one, in that directory.
DriverOptions SavingIn(const std::filesystem::path& directory);

}  // namespace tilegrove::bench
