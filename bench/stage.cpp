/*
 * Shows a game's frames in a real window and records the quads and times of each, using one
 * stopwatch that is read between the steps. The window's painter and the options from Showing both
 * call back into the stage, so it must outlive their use.
 */
#include "stage.h"

#include "platform/store/sqlite_storage.h"

namespace tilegrove::bench {

Stage::Stage()
    : typesetter_(ShippedContent().settings.font),
      window_("Tilegrove", *ShippedContent().art.Get("app_icon"), typesetter_) {
  window_.painter().on_quad = [this](const SDL_Rect& quad) {
    frames_.back().quads.push_back(quad);
  };
}

DriverOptions Stage::Showing(DriverOptions options) {
  options.after_frame = [this](const Runtime& runtime) { Show(runtime); };
  return options;
}

void Stage::Show(const Runtime& runtime) {
  DisplayList list = runtime.Display();
  const double logic = stopwatch_.Lap();
  // Added before the window draws, since the painter's callback puts each quad in the last frame
  // of the list.
  TimedFrame& frame = frames_.emplace_back(TimedFrame{.logic = logic});
  SDL_PumpEvents();
  window_.Show(std::move(list));
  frame.whole = logic + stopwatch_.Lap();
}

std::vector<TimedFrame> Stage::TakeFrames() {
  // Drops the time since the last reading, so that it does not count as the next frame's logic.
  stopwatch_.Lap();
  return std::exchange(frames_, {});
}

DriverOptions SavingIn(const std::filesystem::path& directory) {
  const auto open = [file = directory / "preferences.db"] {
    return std::make_unique<SqliteStorage>(
        file, [](const std::string& warning) { throw std::runtime_error(warning); });
  };
  // This storage is a temporary, destroyed before the returned options are used to open the same
  // file.
  open()->Save({.written = GameDriver().Saved()});
  return {.storage = open};
}

}  // namespace tilegrove::bench
