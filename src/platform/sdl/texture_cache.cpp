#include "platform/sdl/texture_cache.h"

#include <SDL_image.h>

namespace tilegrove::sdl {
namespace {

constexpr std::size_t kMostTextsKept = 200;

int WholePixels(float pixels) { return std::max(1, static_cast<int>(std::lround(pixels))); }

}  // namespace

void TextureCache::BeginFrame(float zoom) {
  if (std::exchange(zoom_, zoom) != zoom) Clear();
  if (texts_.size() > kMostTextsKept) {
    std::erase_if(texts_, [](const auto& entry) { return !entry.second.used; });
  }
  for (auto& [key, text] : texts_) text.used = false;
}

void TextureCache::Clear() {
  art_.clear();
  texts_.clear();
}

const Texture& TextureCache::Art(const Image& image, Vec2 size) {
  const int width = WholePixels(size.x * zoom_);
  const int height = WholePixels(size.y * zoom_);
  const auto [entry, is_new] = art_.try_emplace({&image, width, height});
  Texture& texture = entry->second;
  if (is_new) {
    texture =
        Upload(SurfaceHandle(IMG_LoadSizedSVG_RW(StreamOver(image.svg).get(), width, height)));
    // The rasteriser rounds up, which can add an empty last row or column.
    texture.size = {std::min(texture.size.x, static_cast<float>(width)),
                    std::min(texture.size.y, static_cast<float>(height))};
  }
  return texture;
}

const TextTextures& TextureCache::Text(const DrawnText& text, float box_width) {
  const TextStyle& style = text.style;
  const auto [entry, is_new] =
      texts_.try_emplace({text.text, style.font_size, box_width, style.fit, style.struck_through});
  TextTextures& textures = entry->second;
  textures.used = true;
  if (is_new) {
    const TextLayout layout = typesetter_.Layout(text.text, style, box_width);
    textures.line_height = layout.line_height;
    // Rounded down, so that a line never outgrows the width it was broken for.
    const int pixel_size = WholePixels(std::floor(layout.font_size * zoom_));
    for (const std::string& line : layout.lines) {
      textures.lines.push_back(Upload(typesetter_.Render(line, pixel_size, style.struck_through)));
    }
  }
  return textures;
}

Texture TextureCache::Upload(const SurfaceHandle& surface) {
  if (!surface) return {};
  TextureHandle handle(SDL_CreateTextureFromSurface(&renderer_, surface.get()));
  SDL_SetTextureScaleMode(handle.get(), SDL_ScaleModeLinear);
  return {std::move(handle), {static_cast<float>(surface->w), static_cast<float>(surface->h)}};
}

}  // namespace tilegrove::sdl
