// Puts the game in a window, with the real clock, stores and speaker.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>

#include "platform/scene/runtime.h"
#include "platform/sdl/mixer_speaker.h"
#include "platform/sdl/quit_signals.h"
#include "platform/sdl/window.h"
#include "platform/store/data_folder.h"
#include "platform/system/system.h"
#include "setup/content/content_check.h"
#include "setup/game_scene.h"

namespace tilegrove {
namespace {

constexpr const char* kName = "tilegrove";

// `std::endl` flushes after each line, so the log is up to date even when it goes to a pipe or the
// process ends abruptly.
void Debug(const std::string& line) { std::cout << line << std::endl; }

void Warn(const std::string& line) { std::cerr << kName << ": " << line << '\n'; }

// Locals are destroyed in reverse order, so the runtime, made last, goes first, while the content,
// stores, speaker and window it was built with or shown in still exist. Keep it below them.
void Play() {
  const Content content(AssetDirectory(kName));
  CheckContent(content);
  sdl::Typesetter typesetter(content.settings.font);
  const DataFolder data(DataDirectory(kName), Warn);
  sdl::Window window("Tilegrove", *content.art.Get("app_icon"), typesetter);
  const sdl::QuitSignals quit_signals;
  sdl::MixerSpeaker speaker;
  Preferences preferences(Debug, data.Storage("preferences.db"));
  Preferences scores(Debug, data.Storage("leaderboard.db"));
  // Seeded from `std::random_device` and not from a constant, so the draws, the prize wheel's
  // among them, do not follow a fixed sequence.
  Random random{std::random_device()()};

  Runtime runtime({preferences, random, speaker, Debug, TILEGROVE_VERSION, SystemLanguage()},
                  [&](Scene& scene) { BuildGameScene(scene, content, {.local_scores = scores}); });
  window.Show(runtime.Display());
  speaker.Open();
  window.Run(runtime);
}

}  // namespace
}  // namespace tilegrove

int main() {
  tilegrove::KeepStandardStreamsOpen();
  std::signal(SIGPIPE, SIG_IGN);  // The game goes on though nobody reads what it prints.
  try {
    tilegrove::Play();
    return EXIT_SUCCESS;
  } catch (const tilegrove::StartupError& error) {
    // Only a `StartupError` becomes a one-line message and a failing exit code; other exception
    // types are not caught here.
    tilegrove::Warn(error.what());
    return EXIT_FAILURE;
  }
}
