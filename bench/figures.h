// The rows of the performance table. Each function measures one and judges it against its target.
#pragma once

#include <iomanip>
#include <sstream>
#include <string>
#include <utility>

namespace tilegrove::bench {

struct Row {
  std::string figure;
  std::string game;
  std::string bare = "–";
  std::string target;
  bool met = false;
};

// A number to be written with that many decimals.
struct Fixed {
  double value;
  int decimals;

  friend std::ostream& operator<<(std::ostream& out, Fixed number) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(number.decimals) << number.value;
    return out << text.str();
  }
};

template <class... Pieces>
std::string Text(Pieces... pieces) {
  std::ostringstream text;
  (text << ... << pieces);
  return text.str();
}

// For a time that may be half as long again as the bare program's.
inline Row BesideBare(const std::string& figure, double game, double bare) {
  constexpr double kLargestRatio = 1.5;
  return {.figure = figure,
          .game = Text(Fixed{game, 1}, " ms (", Fixed{game / bare, 2}, " ×)"),
          .bare = Text(Fixed{bare, 1}, " ms"),
          .target = Text("at most ", kLargestRatio, " × the bare program's"),
          .met = game <= bare * kLargestRatio};
}

// Those that grow with the window's pixels, for a desktop's window and for a phone's.
struct Targets {
  double slowest_opening;         // Milliseconds.
  double most_memory_above_bare;  // Megabytes.
};
Targets TargetsForWindow();

Row DraggingFrame();
Row GameLogic();
Row FirstOpenings();
Row Launch();
Row DamagedLaunch();
Row StillScreen();
// The peak memory, with every view seen in one window, and the slowest frame on seeing one again.
// It reads this process's own peak, so it comes before the others that open a window here.
std::pair<Row, Row> TourInOneWindow();
Row Restarts();

}  // namespace tilegrove::bench
