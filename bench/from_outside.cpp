/*
 * Starts programs as separate processes and judges them by when the X server reports drawing and
 * by the processor time that the system charges them. An InstalledGame must exist before the game
 * is started, since it sets the data folder in the environment that the new process inherits. A
 * ScreenWatch also comes before the program, or the first frame could go unseen.
 */
#include "from_outside.h"

#include <cstdlib>

#include "figures.h"
#include "screen_watch.h"
#include "stage.h"

namespace tilegrove::bench {
namespace {

constexpr auto kPatience = 20s;

void ExpectFrame(ScreenWatch& screen) {
  if (!screen.WaitForFrame(kPatience)) throw std::runtime_error("a program drew nothing");
}

Quads FirstFrame() {
  Stage stage;
  stage.Show(GameDriver({.stop_at_splash = true}).runtime());
  return stage.TakeFrames().at(0).quads;
}

void Click(const SceneObject& button) {
  const Vec2 pixel = WorldToScreen(button.World().position) * Zoom();
  // Output() is called for its wait: it returns once xdotool has closed its output, whereas
  // destroying the Program at once could kill it before the click.
  Program({"xdotool", "search", "--name", "^Tilegrove$", "mousemove", "--window", "%1",
           Text(Fixed{pixel.x, 0}), Text(Fixed{pixel.y, 0}), "click", "1"})
      .Output();
}

// Counts the frames that are drawn in that time.
int Watch(ScreenWatch& screen, std::chrono::milliseconds time) {
  using Clock = std::chrono::steady_clock;
  int frames = 0;
  for (const auto end = Clock::now() + time; Clock::now() < end;) {
    if (screen.WaitForFrame(10ms)) ++frames;
  }
  return frames;
}

}  // namespace

InstalledGame::InstalledGame() {
  SavingIn(folder_);
  setenv("XDG_DATA_HOME", home_.path().c_str(), /*overwrite=*/1);
}

InstalledGame::InstalledGame(const std::filesystem::path& store) {
  std::filesystem::create_directories(folder_);
  std::filesystem::copy_file(store, folder_ / "preferences.db");
  setenv("XDG_DATA_HOME", home_.path().c_str(), /*overwrite=*/1);
}

double TimeToFirstFrame(const Command& command, bool quiet) {
  ScreenWatch screen;
  Stopwatch stopwatch;
  const Program program(command, quiet);
  ExpectFrame(screen);
  return stopwatch.Lap();
}

Row Launch() {
  constexpr int kLaunches = 21;
  const InstalledGame installed;
  const BareProgram bare_program({FirstFrame()});
  Times game;
  Times bare;
  for (int launch = 0; launch < kLaunches; ++launch) {
    game.push_back(TimeToFirstFrame(installed.command));
    bare.push_back(TimeToFirstFrame(bare_program.Command()));
  }
  return BesideBare("launch to first frame, median", Median(game), Median(bare));
}

Row StillScreen() {
  constexpr double kMostPercent = 1;
  constexpr auto kTimeToSettle = 4s;
  constexpr auto kTimeWatched = 4s;
  const InstalledGame installed;
  ScreenWatch screen;
  const Program game(installed.command);
  int frames = 0;
  double percent = 0;
  const auto watch_once_settled = [&] {
    // On the second round this throws if the click made nothing draw, rather than measuring the
    // menu twice.
    ExpectFrame(screen);
    Watch(screen, kTimeToSettle);
    Stopwatch stopwatch;
    const double before = game.ProcessorTime();
    frames += Watch(screen, kTimeWatched);
    // Both times are in milliseconds: 20 of processor time in 4,000 watched make 0.5 %. The worse
    // of the two screens is kept, while the frames add up over both.
    percent = std::max(percent, 100 * (game.ProcessorTime() - before) / stopwatch.Lap());
  };
  watch_once_settled();
  // This driver is a second game, inside this process, asked only where the button stands; as a
  // temporary it lives until Click returns.
  Click(*GameDriver().Find("main menu/classic"));
  watch_once_settled();
  return {.figure = "a still screen (the menu, then a game)",
          .game = Text(frames, " frames, ", Fixed{percent, 2}, " % of a core"),
          .target = Text("no frame drawn, under ", kMostPercent, " % of a core"),
          .met = frames == 0 && percent < kMostPercent};
}

}  // namespace tilegrove::bench
