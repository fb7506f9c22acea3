// Renders every view of the tour to PNG with the game's own painter, in both languages and at half
// and full size: OUTPUT_DIR/en-540/menu.png and so on.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/sdl/snapshot.h"
#include "tour/tour.h"

namespace tilegrove {
namespace {

void RenderTour(const std::string& language, const std::string& directory_prefix) {
  sdl::Typesetter typesetter(ShippedContent().settings.font);
  for (const int width : {540, 1080}) {
    const std::filesystem::path directory = directory_prefix + std::to_string(width);
    std::filesystem::create_directories(directory);
    sdl::Snapshot snapshot(width, 2 * width, typesetter);
    for (const View& view : Tour(language)) {
      GameDriver game(view.options);
      view.reach(game);
      snapshot.Paint(game.runtime().Display());
      snapshot.SavePng(directory / (view.name + ".png"));
    }
  }
}

}  // namespace
}  // namespace tilegrove

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tilegrove-screens OUTPUT_DIR\n";
    return EXIT_FAILURE;
  }
  try {
    const std::filesystem::path output = argv[1];
    tilegrove::RenderTour("English", output / "en-");
    tilegrove::RenderTour("Russian", output / "ru-");
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "tilegrove-screens: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
