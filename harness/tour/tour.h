// A tour of everything the game can show: every screen, panel, hint, tutorial page and mode, each
// as a named view that a driver can be brought to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/game_driver.h"

namespace tilegrove {

struct View {
  std::string name;  // Fit for a file name.
  DriverOptions options;
  // From a driver just made with `options`. Whatever it opens has finished opening.
  std::function<void(GameDriver&)> reach;
};

// `language` is the system's: "English" or "Russian".
std::vector<View> Tour(const std::string& language = "English");

}  // namespace tilegrove
