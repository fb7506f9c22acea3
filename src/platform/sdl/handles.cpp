/*
 * Starts and stops SDL subsystems, with stderr pointed at /dev/null during the start and then
 * restored from a duplicate.
 */
#include "platform/sdl/handles.h"

#include <fcntl.h>
#include <unistd.h>

namespace tilegrove::sdl {

Subsystem::Subsystem(Uint32 which) : which_(which) {
  const QuietProbe quiet;
  running_ = SDL_InitSubSystem(which) == 0;
}

Subsystem::~Subsystem() {
  if (running_) SDL_QuitSubSystem(which_);
  // Also reached when this subsystem failed to start; waits until no other is in use.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

QuietProbe::QuietProbe() : saved_stderr_(dup(STDERR_FILENO)) {
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, STDERR_FILENO);
  close(nowhere);
}

QuietProbe::~QuietProbe() {
  dup2(saved_stderr_, STDERR_FILENO);
  close(saved_stderr_);
}

}  // namespace tilegrove::sdl
