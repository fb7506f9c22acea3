// Art and text as textures at the window's real resolution, each rasterised once, on first use.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/display_list.h"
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
  bool used = false;
};

struct ArtRequest {
  const Image* image = nullptr;
  Vec2 size;  // Of the whole image, in logical pixels.
};

class TextureCache {
 public:
  TextureCache(SDL_Renderer& renderer, Typesetter& typesetter);

  // `zoom` is real pixels to a logical one. A new zoom forgets everything; and since counters make
  // ever new texts, so does a crowded cache with the texts that the last frame did not use.
  void BeginFrame(float zoom);
  void Clear();

  // Takes all the art of a frame at once, so that what is new can be rasterised side by side.
  void Prepare(const std::vector<ArtRequest>& wanted);
  // Only what has been prepared.
  const Texture& Art(const ArtRequest& art) const { return art_.at(KeyOf(art)); }
  const TextTextures& Text(const DrawnText& text, float box_width);

 private:
  using ArtKey = std::tuple<const Image*, int, int>;  // With a width and a height in real pixels.

  ArtKey KeyOf(const ArtRequest& art) const;
  Texture UploadArt(const ArtKey& key, const SurfaceHandle& picture);
  Texture Upload(const SurfaceHandle& surface, SDL_ScaleMode scaling = SDL_ScaleModeLinear);

  SDL_Renderer& renderer_;
  Typesetter& typesetter_;
  float zoom_ = 0;
  std::map<ArtKey, Texture> art_;
  std::map<std::tuple<std::string, float, float, TextStyle::Fit, bool>, TextTextures> texts_;
};

}  // namespace tilegrove::sdl
