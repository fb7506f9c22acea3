// Draws a display list with an SDL renderer, scaled to its output with bands where the ratio
// differs.
#pragma once

#include <functional>

#include "platform/scene/display_list.h"
#include "platform/sdl/texture_cache.h"

namespace tilegrove::sdl {

// Where the logical screen lies in an output of some size.
struct Letterbox {
  static Letterbox In(Vec2 output_size);

  Vec2 ToOutput(Vec2 screen) const { return origin + screen * zoom; }
  Vec2 ToScreen(Vec2 output) const { return (output - origin) / zoom; }

  Vec2 origin;
  float zoom = 1;
};

class Painter {
 public:
  Painter(SDL_Renderer& renderer, Typesetter& typesetter)
      : renderer_(renderer), textures_(renderer, typesetter) {}

  void Paint(const DisplayList& list);
  // For when the graphics device has lost its textures.
  void ForgetTextures() { textures_.Clear(); }

  // If set, hears of every quad drawn, in output pixels.
  std::function<void(const SDL_Rect&)> on_quad;

 private:
  void Draw(const DisplayItem& item, const DrawnSprite& sprite);
  void Draw(const DisplayItem& item, const DrawnText& text);
  void DrawStretched(const DisplayItem& item, const DrawnSprite& sprite);
  void Copy(const Texture& texture, const Rect& from, const Rect& to, const DisplayItem& item);
  void ClipTo(const Rect& screen_box);
  Rect Place(Vec2 screen_centre, Vec2 output_size) const;

  SDL_Renderer& renderer_;
  TextureCache textures_;
  Letterbox letterbox_;
};

}  // namespace tilegrove::sdl
