// Has the bare program draw the same quads as the game did.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "driver/temporary_directory.h"
#include "timing.h"

namespace tilegrove::bench {

using Quads = std::vector<SDL_Rect>;

class BareProgram {
 public:
  struct Result {
    Times frames;
    double peak_memory = 0;  // Megabytes.
  };

  explicit BareProgram(const std::vector<Quads>& frames);

  std::vector<std::string> Command() const;
  Result Run() const;

 private:
  TemporaryDirectory directory_;
  std::filesystem::path file_ = directory_.path() / "frames";
};

}  // namespace tilegrove::bench
