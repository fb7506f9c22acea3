// Puts the game in a window, with the real clock, stores and speaker.
#include <cstdlib>
#include <iostream>
#include <random>

#include "platform/runtime.h"
#include "platform/sdl/mixer_speaker.h"
#include "platform/sdl/window.h"
#include "platform/sqlite_storage.h"
#include "platform/system.h"
#include "scene/content_check.h"
#include "scene/game_scene.h"

namespace tilegrove {
namespace {

constexpr const char* kName = "tilegrove";

void Debug(const std::string& line) { std::cout << line << std::endl; }

void Warn(const std::string& line) { std::cerr << kName << ": " << line << '\n'; }

Preferences OpenStore(const char* file) {
  return Preferences(Debug, std::make_unique<SqliteStorage>(DataDirectory(kName) / file, Warn));
}

void Play() {
  const Content content(AssetDirectory(kName));
  CheckContent(content);
  sdl::Typesetter typesetter(content.settings.font);
  sdl::Window window("Tilegrove", *content.art.Get("app_icon"), typesetter);
  sdl::MixerSpeaker speaker;
  Preferences preferences = OpenStore("preferences.db");
  Preferences scores = OpenStore("leaderboard.db");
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
  try {
    tilegrove::Play();
    return EXIT_SUCCESS;
  } catch (const tilegrove::StartupError& error) {
    tilegrove::Warn(error.what());
    return EXIT_FAILURE;
  }
}
