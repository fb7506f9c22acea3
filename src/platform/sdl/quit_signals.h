// While this lives, an interrupt, a request to terminate and a closed terminal each count as
// closing the window, so that the game settles what it owes; where no thread can be started, they
// end the game at once. Make one, after the window.
#pragma once

#include <thread>

namespace tilegrove::sdl {

class QuitSignals {
 public:
  QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;
  ~QuitSignals();

 private:
  // A handler may not send an event, and a flag would go unseen by a loop that is just falling
  // asleep; so the handler wakes this thread, which sends it.
  std::thread messenger_;
};

}  // namespace tilegrove::sdl
