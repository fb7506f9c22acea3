#include "platform/sdl/texture_cache.h"

#include <SDL_image.h>
#include <malloc.h>

#include <atomic>
#include <future>

namespace tilegrove::sdl {
namespace {

constexpr std::size_t kMostTextsKept = 100;
// The allocator keeps memory for every thread that has rasterised, and with this many a screen's
// backdrop takes longer than all else on it.
constexpr std::size_t kMostThreads = 3;

int WholePixels(float pixels) { return std::max(1, static_cast<int>(std::lround(pixels))); }

// Does the jobs 0 to `count` - 1, on this thread and on others that last only as long as the call.
void InParallel(std::size_t count, const std::function<void(std::size_t)>& job) {
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::future<void>> workers;
  for (std::size_t i = 1; i < std::min(count, kMostThreads); ++i) {
    workers.push_back(std::async(work));
  }
  work();
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer& renderer, Typesetter& typesetter)
    : renderer_(renderer), typesetter_(typesetter) {
#ifdef M_MMAP_THRESHOLD
  // Left to itself the allocator raises this bound, and then keeps the megabytes that each picture
  // needs only until it is uploaded.
  constexpr int kReturnBlocksFrom = 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kReturnBlocksFrom);
#endif
}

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

void TextureCache::Prepare(const std::vector<ArtRequest>& wanted) {
  std::vector<ArtKey> missing;
  for (const ArtRequest& art : wanted) {
    if (art_.try_emplace(KeyOf(art)).second) missing.push_back(KeyOf(art));
  }
  std::vector<SurfaceHandle> pictures(missing.size());
  InParallel(missing.size(), [&](std::size_t i) {
    const auto [image, width, height] = missing[i];
    pictures[i].reset(IMG_LoadSizedSVG_RW(StreamOver(image->svg).get(), width, height));
  });
  for (std::size_t i = 0; i < missing.size(); ++i) {
    art_[missing[i]] = UploadArt(missing[i], pictures[i]);
  }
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

TextureCache::ArtKey TextureCache::KeyOf(const ArtRequest& art) const {
  return {art.image, WholePixels(art.size.x * zoom_), WholePixels(art.size.y * zoom_)};
}

Texture TextureCache::UploadArt(const ArtKey& key, const SurfaceHandle& picture) {
  const auto [image, width, height] = key;
  // A backdrop is never scaled, and smoothing it costs a software renderer a tenth of the frame.
  const bool is_backdrop = image->size == kScreenSize;
  Texture texture = Upload(picture, is_backdrop ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // The rasteriser rounds up, which can add an empty last row or column.
  texture.size = {std::min(texture.size.x, static_cast<float>(width)),
                  std::min(texture.size.y, static_cast<float>(height))};
  return texture;
}

Texture TextureCache::Upload(const SurfaceHandle& surface, SDL_ScaleMode scaling) {
  if (!surface) return {};
  TextureHandle handle(SDL_CreateTextureFromSurface(&renderer_, surface.get()));
  SDL_SetTextureScaleMode(handle.get(), scaling);
  return {std::move(handle), {static_cast<float>(surface->w), static_cast<float>(surface->h)}};
}

}  // namespace tilegrove::sdl
