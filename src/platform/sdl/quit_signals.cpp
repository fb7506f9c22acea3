#include "platform/sdl/quit_signals.h"

#include <SDL.h>
#include <semaphore.h>

#include <csignal>
#include <system_error>

namespace tilegrove::sdl {
namespace {

sem_t signalled;

void OnSignal(int /*number*/) { sem_post(&signalled); }

void SendQuitWhenSignalled() {
  while (sem_wait(&signalled) != 0) continue;
  SDL_Event quit{.type = SDL_QUIT};
  SDL_PushEvent(&quit);
}

}  // namespace

QuitSignals::QuitSignals() {
  sem_init(&signalled, 0, 0);
  void (*handler)(int) = OnSignal;
  try {
    messenger_ = std::thread(SendQuitWhenSignalled);
  } catch (const std::system_error&) {
    // As at the process limit. With nobody to send the quit, a signal ends the game at once, and
    // SDL's own handlers, which would only queue one for a loop that may be asleep, are let go.
    handler = SIG_DFL;
  }
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    // One that the game was started to ignore, as by nohup, stays ignored.
    if (std::signal(number, handler) == SIG_IGN) std::signal(number, SIG_IGN);
  }
}

// The handlers stay, or a second signal could cut the last save short.
QuitSignals::~QuitSignals() {
  if (!messenger_.joinable()) return;
  sem_post(&signalled);
  messenger_.join();
}

}  // namespace tilegrove::sdl
