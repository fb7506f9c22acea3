// Every view of the game, reached from the launch with every frame on the way drawn.
#include <unistd.h>

#include "figures.h"
#include "platform/sdl/mixer_speaker.h"
#include "program.h"
#include "stage.h"
#include "tour/tour.h"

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

Targets TargetsForWindow() {
  constexpr Targets kDesktop{.slowest_opening = 33, .most_memory_above_bare = 50};
  constexpr Targets kPhone{.slowest_opening = 50, .most_memory_above_bare = 100};
  // The phone's window has the logical screen's own size, with four times the desktop's pixels.
  return Zoom() < 1 ? kDesktop : kPhone;
}

Row FirstOpenings() {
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
          .target = Text(TargetsForWindow().slowest_opening, " ms"),
          .met = slowest <= TargetsForWindow().slowest_opening};
}

std::pair<Row, Row> TourInOneWindow() {
  // The first shows every view once; in the others each comes after all the rest, and each view's
  // quicker lap counts, as a try.
  constexpr int kLaps = 3;
  Stage stage;
  sdl::MixerSpeaker speaker;
  speaker.Open();
  const std::vector<View> tour = Tour();
  Quads busiest;
  std::vector<Times> slowest_frames(tour.size());
  for (int lap = 0; lap < kLaps; ++lap) {
    for (std::size_t i = 0; i < tour.size(); ++i) {
      GameDriver game(stage.Showing(tour[i].options));
      tour[i].reach(game);
      for (const std::string& sound : game.sounds) {
        speaker.Play(*ShippedContent().sounds.Get(sound));
      }
      std::vector<TimedFrame> frames = stage.TakeFrames();
      if (lap > 0) {
        slowest_frames[i].push_back(std::ranges::max(frames, {}, &TimedFrame::whole).whole);
      }
      for (TimedFrame& frame : frames) {
        if (frame.quads.size() > busiest.size()) busiest = std::move(frame.quads);
      }
    }
  }
  const Targets targets = TargetsForWindow();
  const double game = PeakMemory(getpid());
  const double bare = BareProgram({busiest}).Run().peak_memory;
  const Row peak_memory{
      .figure = "peak memory, with every view seen in one window",
      .game = Text(Fixed{game, 0}, " MB (+", Fixed{game - bare, 0}, ")"),
      .bare = Text(Fixed{bare, 0}, " MB"),
      .target = Text("at most ", targets.most_memory_above_bare, " MB above the bare program's"),
      .met = game - bare <= targets.most_memory_above_bare};

  const auto best = [](const Times& tries) { return std::ranges::min(tries); };
  const auto again = std::ranges::max_element(slowest_frames, {}, best);
  const double slowest = best(*again);
  const Row opening_again{
      .figure = Text("slowest frame on opening any of them again, after all the others (best of ",
                     kLaps - 1, " laps)"),
      .game = Text(Fixed{slowest, 1}, " ms on the way to `",
                   tour[static_cast<std::size_t>(again - slowest_frames.begin())].name, "`"),
      .target = Text(targets.slowest_opening, " ms"),
      .met = slowest <= targets.slowest_opening};
  return {peak_memory, opening_again};
}

}  // namespace tilegrove::bench
