// Hears from the X server whenever anything is drawn on the screen, even the same picture again, so
// that a program's frames are seen from outside it.
#pragma once

#include <chrono>
#include <memory>

namespace tilegrove::bench {

class ScreenWatch {
 public:
  ScreenWatch();
  ~ScreenWatch();

  // False if none came in that time.
  bool WaitForFrame(std::chrono::milliseconds patience);

 private:
  struct Connection;  // Keeps Xlib's names out of the game's way.

  std::unique_ptr<Connection> connection_;
};

}  // namespace tilegrove::bench
