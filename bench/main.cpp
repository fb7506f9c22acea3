// Prints the performance table. It needs a display to itself, which ./bench.sh provides.
#include <cstdlib>
#include <iostream>

#include "figures.h"
#include "stage.h"

namespace tilegrove::bench {
namespace {

void Print(const Row& row) {
  std::cout << "| " << row.figure << " | " << row.game << " | " << row.bare << " | " << row.target
            << " | " << (row.met ? "yes" : "**no**") << " |" << std::endl;
}

void PrintTable() {
  // In this order, the real program fills the graphics driver's cache of shaders before any peak
  // is read, and the tour has the first window that this process opens.
  const Row still_screen = StillScreen();
  const auto [peak_memory, opening_again] = TourInOneWindow();
  const Vec2 window = kScreenSize * Zoom();
  std::cout << "\n| At " << window.x << " × " << window.y
            << " | Game | Bare program | Target | Met |\n|---|---|---|---|---|\n";
  for (const auto measure : {DraggingFrame, GameLogic, FirstOpenings}) Print(measure());
  Print(opening_again);
  Print(Launch());
  Print(DamagedLaunch());
  Print(still_screen);
  Print(peak_memory);
  Print(Restarts());
}

}  // namespace
}  // namespace tilegrove::bench

int main() {
  try {
    tilegrove::bench::PrintTable();
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "tilegrove-bench: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
