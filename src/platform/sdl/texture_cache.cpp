#include "platform/sdl/texture_cache.h"

#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <iomanip>
#include <iostream>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

namespace tilegrove::sdl {
namespace {

// Enough for the backdrops of a few screens and what is drawn over them, so that going back to the
// last screen or two rasterises nothing.
constexpr float kScreensKept = 5;
constexpr std::size_t kBytesPerPixel = 4;
// A picture is cut in a band for each thread, unless that makes bands of fewer pixels than this:
// each band reads the whole drawing again.
constexpr int kLeastBandPixels = 64 * 1024;
// The allocator keeps an arena for every thread that has rasterised.
constexpr int kMostThreads = 8;
// As the rasteriser gives them.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ABGR8888;

int WholePixels(float pixels) { return std::max(1, static_cast<int>(std::lround(pixels))); }

std::size_t BytesOf(const Texture& texture) {
  return static_cast<std::size_t>(texture.size.x * texture.size.y) * kBytesPerPixel;
}

int Threads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
}

// Empty if nothing was.
std::string WhatWasThrown(const std::exception_ptr& thrown) {
  if (!thrown) return {};
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown exception";
  }
}

std::string Named(const Image& image, int width, int height) {
  return "the picture " + image.name + " at " + std::to_string(width) + " × " +
         std::to_string(height) + " pixels";
}

}  // namespace

std::exception_ptr InParallel(std::size_t count, const std::function<void(std::size_t)>& job,
                              const std::function<void()>& meanwhile) {
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  const std::size_t wanted = std::min(count, static_cast<std::size_t>(Threads()));
  std::vector<std::future<void>> workers;
  try {
    while (workers.size() < wanted) workers.push_back(std::async(std::launch::async, work));
  } catch (const std::system_error&) {
    // As at the process limit. This thread takes the place of those that did not start.
  }
  meanwhile();
  std::exception_ptr thrown;
  try {
    if (workers.size() < wanted) work();
  } catch (...) {
    thrown = std::current_exception();
  }
  for (std::future<void>& worker : workers) {
    try {
      worker.get();
    } catch (...) {
      if (!thrown) thrown = std::current_exception();
    }
  }
  return thrown;
}

SurfaceHandle RasteriseBand(const Image& image, int width, int height, int top, int rows) {
  // The same drawing under a root that shows only the band, in the drawing's own units.
  const std::size_t root_end = image.svg.find('>', image.svg.find("<svg"));
  if (root_end == std::string::npos) return nullptr;
  const Rect& box = image.view_box;
  const float units_per_row = box.Size().y / static_cast<float>(height);
  std::ostringstream svg;
  svg << std::setprecision(9) << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << width
      << R"(" height=")" << rows << R"(" viewBox=")" << box.min.x << ' '
      << box.min.y + static_cast<float>(top) * units_per_row << ' ' << box.Size().x << ' '
      << static_cast<float>(rows) * units_per_row << R"(" preserveAspectRatio="none">)"
      << std::string_view(image.svg).substr(root_end + 1);
  return SurfaceHandle(IMG_LoadSizedSVG_RW(StreamOver(svg.str()).get(), width, rows));
}

TextureCache::TextureCache(SDL_Renderer& renderer, Typesetter& typesetter)
    : renderer_(renderer), typesetter_(typesetter) {
#ifdef M_MMAP_THRESHOLD
  // Left to itself the allocator raises this bound, and then keeps the megabytes that each band
  // needs only until it is uploaded.
  constexpr int kReturnBlocksFrom = 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kReturnBlocksFrom);
#endif
}

void TextureCache::BeginFrame(float zoom) {
  if (std::exchange(zoom_, zoom) != zoom) Clear();
  ++frame_;
}

void TextureCache::Clear() {
  art_.clear();
  texts_.clear();
  bytes_ = 0;
}

std::size_t TextureCache::budget() const {
  const Vec2 screen = kScreenSize * zoom_;
  return static_cast<std::size_t>(kScreensKept * screen.x * screen.y) * kBytesPerPixel;
}

void TextureCache::Prepare(const std::vector<ArtRequest>& wanted,
                           const std::vector<TextRequest>& texts) {
  std::vector<ArtKey> missing;
  std::size_t more = 0;
  for (const ArtRequest& art : wanted) {
    const auto [entry, is_new] = art_.try_emplace(KeyOf(art));
    entry->second.last_frame = frame_;
    if (!is_new) continue;
    const auto [image, width, height] = entry->first;
    missing.push_back(entry->first);
    more += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
  }
  if (missing.empty()) return;
  MakeRoom(more);

  // Largest first, so that no thread is left with a large band when the others are done.
  std::ranges::sort(missing, std::greater{},
                    [](const ArtKey& key) { return std::get<1>(key) * std::get<2>(key); });
  std::vector<Band> bands;
  for (std::size_t picture = 0; picture < missing.size(); ++picture) {
    const auto [image, width, height] = missing[picture];
    const int count = std::clamp(width * height / kLeastBandPixels, 1, Threads());
    const int rows = (height + count - 1) / count;
    for (int top = 0; top < height; top += rows) {
      bands.push_back({picture, top, std::min(rows, height - top)});
    }
  }
  // Making a large texture takes the graphics driver as long as rasterising a band.
  std::vector<TextureHandle> textures;
  const std::exception_ptr thrown = InParallel(
      bands.size(),
      [&](std::size_t i) {
        const auto [image, width, height] = missing[bands[i].picture];
        bands[i].pixels = RasteriseBand(*image, width, height, bands[i].top, bands[i].rows);
      },
      [&] {
        for (const auto& [image, width, height] : missing) {
          textures.emplace_back(
              SDL_CreateTexture(&renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, width, height));
          if (!textures.back()) {
            Warn(Named(*image, width, height) + " could not be made a texture (" + SDL_GetError() +
                 ")");
          }
        }
        for (const TextRequest& text : texts) Text(*text.text, text.box_width);
      });

  const std::string lost = WhatWasThrown(thrown);
  auto first = bands.begin();
  for (std::size_t picture = 0; picture < missing.size(); ++picture) {
    const auto last =
        std::find_if(first, bands.end(), [&](const Band& band) { return band.picture != picture; });
    Texture texture = Fill(std::move(textures[picture]), missing[picture], {first, last}, lost);
    if (texture.handle) {
      bytes_ += BytesOf(texture);
      art_[missing[picture]].texture = std::move(texture);
    } else {
      art_.erase(missing[picture]);
    }
    first = last;
  }
}

const Texture& TextureCache::Art(const ArtRequest& art) const {
  const auto kept = art_.find(KeyOf(art));
  return kept == art_.end() ? no_art_ : kept->second.texture;
}

const TextTextures& TextureCache::Text(const DrawnText& text, float box_width) {
  const TextStyle& style = text.style;
  const auto [entry, is_new] =
      texts_.try_emplace({text.text, style.font_size, box_width, style.fit, style.struck_through});
  TextTextures& textures = entry->second;
  textures.last_frame = frame_;
  if (is_new) {
    const TextLayout layout = typesetter_.Layout(text.text, style, box_width);
    textures.line_height = layout.line_height;
    // Rounded down, so that a line never outgrows the width it was broken for.
    const int pixel_size = WholePixels(std::floor(layout.font_size * zoom_));
    for (const std::string& line : layout.lines) {
      const SurfaceHandle pixels = typesetter_.Render(line, pixel_size, style.struck_through);
      textures.lines.push_back(Upload(pixels));
      if (pixels && !textures.lines.back().handle) {
        Warn("the line \"" + line + "\" could not be made a texture (" + SDL_GetError() + ")");
        texts_.erase(entry);
        return no_text_;
      }
      textures.bytes += BytesOf(textures.lines.back());
    }
    bytes_ += textures.bytes;
  }
  return textures;
}

TextureCache::ArtKey TextureCache::KeyOf(const ArtRequest& art) const {
  return {art.image, WholePixels(art.size.x * zoom_), WholePixels(art.size.y * zoom_)};
}

// Called once this frame's art is in the cache, so that there is always some.
void TextureCache::MakeRoom(std::size_t more) {
  const auto age = [](const auto& entry) { return entry.second.last_frame; };
  // The texts of the last frame are drawn only after the art of this one is prepared.
  const auto out_of_sight = [&](const auto& entry) { return age(entry) < frame_ - 1; };
  while (bytes_ + more > budget()) {
    const auto art = std::ranges::min_element(art_, {}, age);
    const auto text = std::ranges::min_element(texts_, {}, age);
    if (text != texts_.end() && age(*text) < age(*art) && out_of_sight(*text)) {
      bytes_ -= text->second.bytes;
      texts_.erase(text);
    } else if (out_of_sight(*art)) {
      bytes_ -= BytesOf(art->second.texture);
      art_.erase(art);
    } else {
      return;
    }
  }
}

// Band by band, so that the whole picture is never in memory twice.
Texture TextureCache::Fill(TextureHandle handle, const ArtKey& key, std::span<const Band> bands,
                           const std::string& thrown) {
  const auto [image, width, height] = key;
  const bool whole = std::ranges::all_of(bands, [](const Band& band) {
    return band.pixels != nullptr && band.pixels->format->format == kPixelFormat;
  });
  if (!handle) return {};
  if (!whole) {
    Warn(Named(*image, width, height) + " could not be rasterised" +
         (thrown.empty() ? "" : " (" + thrown + ")"));
    return {};
  }
  for (const Band& band : bands) {
    const SDL_Rect rows{0, band.top, width, band.rows};
    if (SDL_UpdateTexture(handle.get(), &rows, band.pixels->pixels, band.pixels->pitch) != 0) {
      Warn(Named(*image, width, height) + " could not be copied to its texture (" + SDL_GetError() +
           ")");
      return {};
    }
  }
  SDL_SetTextureBlendMode(handle.get(), SDL_BLENDMODE_BLEND);
  // A backdrop is never scaled, and smoothing it costs a software renderer a tenth of the frame.
  const bool is_backdrop = image->size == kScreenSize;
  SDL_SetTextureScaleMode(handle.get(), is_backdrop ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return {std::move(handle), {static_cast<float>(width), static_cast<float>(height)}};
}

Texture TextureCache::Upload(const SurfaceHandle& surface) {
  if (!surface) return {};
  TextureHandle handle(SDL_CreateTextureFromSurface(&renderer_, surface.get()));
  if (!handle) return {};
  SDL_SetTextureScaleMode(handle.get(), SDL_ScaleModeLinear);
  return {std::move(handle), {static_cast<float>(surface->w), static_cast<float>(surface->h)}};
}

void TextureCache::Warn(const std::string& line) {
  if (said_.insert(line).second) std::cerr << "tilegrove: " << line << '\n';
}

}  // namespace tilegrove::sdl
