// Where single lines of diagnostics go. The player sees none of them in the game.
#pragma once

#include <functional>
#include <string>

namespace tilegrove {

using Log = std::function<void(const std::string& line)>;

}  // namespace tilegrove
