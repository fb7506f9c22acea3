/*
 * Runs the painter on a software renderer whose target is a surface in memory, which can then be
 * read by pixel or saved. A failure to create either throws SDL's message.
 */
#include "platform/sdl/snapshot.h"

#include <SDL_image.h>

#include <stdexcept>

namespace tilegrove::sdl {
namespace {

template <class T>
T* Checked(T* handle) {
  if (handle == nullptr) throw std::runtime_error(SDL_GetError());
  return handle;
}

}  // namespace

Snapshot::Snapshot(int width, int height, Typesetter& typesetter)
    : surface_(
          Checked(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888))),
      renderer_(Checked(SDL_CreateSoftwareRenderer(surface_.get()))),
      painter_(*renderer_, typesetter) {}

void Snapshot::Paint(const DisplayList& list) {
  painter_.Paint(list);
  // SDL may hold draw commands back in a batch; the surface is read directly, so they must be
  // carried out first.
  SDL_RenderFlush(renderer_.get());
}

Color Snapshot::At(int x, int y) const {
  const auto* pixels = static_cast<const Uint32*>(surface_->pixels);
  // The pitch is in bytes and a pixel takes four: a pitch of 400 steps 100 pixels per row. The
  // coordinates are not checked against the surface's size.
  return Color::Hex(pixels[y * (surface_->pitch / 4) + x]);
}

void Snapshot::SavePng(const std::filesystem::path& file) const {
  if (IMG_SavePNG(surface_.get(), file.c_str()) != 0) {
    throw std::runtime_error(file.string() + ": " + SDL_GetError());
  }
}

}  // namespace tilegrove::sdl
