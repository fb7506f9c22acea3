// Every view of the game, reached from the launch with every frame on the way drawn.
#include <unistd.h>

#include "driver/tour.h"
#include "figures.h"
#include "platform/sdl/mixer_speaker.h"
#include "program.h"
#include "stage.h"

namespace tilegrove::bench {
namespace {

// In a new window, so that nothing is rasterised before a player would have seen it.
double SlowestFrameOnTheWayTo(const View& view) {
  Stage stage;
  GameDriver game(stage.Showing(view.options));
  view.reach(game);
  const std::vector<TimedFrame> frames = stage.TakeFrames();
  // The first one is the launch.
  return std::ranges::max_element(frames.begin() + 1, frames.end(), {}, &TimedFrame::whole)->whole;
}

}  // namespace

Row FirstOpenings() {
  constexpr double kLongest = 50;
  // Among thousands of frames some are held up by the system, but not the same one every time.
  constexpr int kTries = 3;
  const std::vector<View> tour = Tour();
  double slowest = 0;
  double slowest_try = 0;
  std::string name;
  for (const View& view : tour) {
    Times tries;
    // A view that has once been quicker than the slowest so far cannot change the figure.
    do {
      tries.push_back(SlowestFrameOnTheWayTo(view));
    } while (tries.size() < kTries && tries.back() > slowest);
    slowest_try = std::max(slowest_try, std::ranges::max(tries));
    if (std::ranges::min(tries) <= slowest) continue;
    slowest = std::ranges::min(tries);
    name = view.name;
  }
  return {.figure = Text("slowest frame on first opening any screen or game (", tour.size(),
                         " views, best of ", kTries, " tries)"),
          .game = Text(Fixed{slowest, 1}, " ms on the way to `", name, "`; worst try ",
                       Fixed{slowest_try, 1}, " ms"),
          .target = Text(kLongest, " ms"),
          .met = slowest <= kLongest};
}

Row PeakMemoryOfTour() {
  constexpr double kMostAboveBare = 60;
  Stage stage;
  sdl::MixerSpeaker speaker;
  speaker.Open();
  Quads busiest;
  for (const View& view : Tour()) {
    GameDriver game(stage.Showing(view.options));
    view.reach(game);
    for (const std::string& sound : game.sounds) speaker.Play(*ShippedContent().sounds.Get(sound));
    for (TimedFrame& frame : stage.TakeFrames()) {
      if (frame.quads.size() > busiest.size()) busiest = std::move(frame.quads);
    }
  }
  const double game = PeakMemory(getpid());
  const double bare = BareProgram({busiest}).Run().peak_memory;
  return {.figure = "peak memory, with every view seen in one window",
          .game = Text(Fixed{game, 0}, " MB (+", Fixed{game - bare, 0}, ")"),
          .bare = Text(Fixed{bare, 0}, " MB"),
          .target = Text("at most ", kMostAboveBare, " MB above the bare program's"),
          .met = game - bare <= kMostAboveBare};
}

}  // namespace tilegrove::bench
