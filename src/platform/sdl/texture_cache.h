// Art and text as textures at the window's real resolution, rasterised on first use and let go of
// once they have been out of sight for longest and the textures outgrow their budget.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <vector>

#include "platform/scene/display_list.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/typesetter.h"

namespace tilegrove::sdl {

struct Texture {
  TextureHandle handle;  // Null for an empty line of text.
  Vec2 size;             // Real pixels.
};

struct TextTextures {
  std::vector<Texture> lines;
  float line_height = 0;  // Logical pixels.
  std::int64_t last_frame = 0;
  std::size_t bytes = 0;
};

struct ArtRequest {
  const Image* image = nullptr;
  Vec2 size;  // Of the whole image, in logical pixels.
};

// The rows `top` to `top + rows` of a picture rasterised at `width` × `height` real pixels, which
// stretches it if need be. Null if the picture cannot be read.
SurfaceHandle RasteriseBand(const Image& image, int width, int height, int top, int rows);

// Does the jobs 0 to `count` - 1 on at most eight threads that last only as long as the call, each
// taking the next job once it is free, while this thread does `meanwhile`, and then the jobs of
// any thread that could not start. Gives what a job threw, if one did, once every thread has
// stopped.
std::exception_ptr InParallel(std::size_t count, const std::function<void(std::size_t)>& job,
                              const std::function<void()>& meanwhile);

struct TextRequest {
  const DrawnText* text = nullptr;
  float box_width = 0;  // Logical pixels.
};

class TextureCache {
 public:
  TextureCache(SDL_Renderer& renderer, Typesetter& typesetter);

  // `zoom` is real pixels to a logical one. A new zoom forgets everything.
  void BeginFrame(float zoom);
  void Clear();

  // Takes all the art of a frame at once, so that what is new can be rasterised side by side, and
  // sets the frame's texts meanwhile.
  void Prepare(const std::vector<ArtRequest>& wanted, const std::vector<TextRequest>& texts = {});
  // Only what has been prepared. Empty for a picture that could not be, which draws nothing.
  const Texture& Art(const ArtRequest& art) const;
  const TextTextures& Text(const DrawnText& text, float box_width);

  // Of pixels in textures.
  std::size_t bytes() const { return bytes_; }
  std::size_t budget() const;

 private:
  using ArtKey = std::tuple<const Image*, int, int>;  // With a width and a height in real pixels.

  struct KeptArt {
    Texture texture;
    std::int64_t last_frame = 0;
  };
  // Of a picture. The threads share out the bands of a frame's pictures, a band at a time.
  struct Band {
    std::size_t picture = 0;  // Among those being rasterised.
    int top = 0;
    int rows = 0;
    SurfaceHandle pixels;
  };

  ArtKey KeyOf(const ArtRequest& art) const;
  // Until `more` bytes fit in the budget, or all that is left was seen in this frame or the last.
  void MakeRoom(std::size_t more);
  // Empty if the picture could not be made, which has been said by then. `thrown` is what a band's
  // thread threw, if one did.
  Texture Fill(TextureHandle handle, const ArtKey& key, std::span<const Band> bands,
               const std::string& thrown);
  Texture Upload(const SurfaceHandle& surface);
  // A line on stderr, once: what failed is tried again in the frames after.
  void Warn(const std::string& line);

  SDL_Renderer& renderer_;
  Typesetter& typesetter_;
  float zoom_ = 0;
  std::int64_t frame_ = 0;
  std::size_t bytes_ = 0;
  std::map<ArtKey, KeptArt> art_;
  std::map<std::tuple<std::string, float, float, TextStyle::Fit, bool>, TextTextures> texts_;
  const Texture no_art_;
  const TextTextures no_text_;
  std::set<std::string> said_;
};

}  // namespace tilegrove::sdl
