#include "platform/sdl/quit_signals.h"

#include <SDL.h>
#include <semaphore.h>

#include <csignal>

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
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    // One that the game was started to ignore, as by nohup, stays ignored.
    if (std::signal(number, OnSignal) == SIG_IGN) std::signal(number, SIG_IGN);
  }
  messenger_ = std::thread(SendQuitWhenSignalled);
}

// The handlers stay, or a second signal could cut the last save short.
QuitSignals::~QuitSignals() {
  sem_post(&signalled);
  messenger_.join();
}

}  // namespace tilegrove::sdl
