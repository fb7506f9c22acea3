// Paints display lists into memory with the window's own painter, for tools and tests that have no
// display.
#pragma once

#include <filesystem>

#include "platform/sdl/painter.h"

namespace tilegrove::sdl {

class Snapshot {
 public:
  Snapshot(int width, int height, Typesetter& typesetter);

  void Paint(const DisplayList& list);
  Color At(int x, int y) const;
  void SavePng(const std::filesystem::path& file) const;

 private:
  SurfaceHandle surface_;
  RendererHandle renderer_;
  Painter painter_;
};

}  // namespace tilegrove::sdl
