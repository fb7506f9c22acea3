/*
 * Turns a display list into SDL copies in two passes. Paint first fits the logical screen to the
 * output and has the cache prepare the art and texts that the list needs; then it draws the items
 * in list order, each under its own clip. Sprites and texts alike end in Copy, which alone touches
 * the renderer for them. Item sizes are logical pixels until the letterbox's zoom turns them into
 * output pixels, while textures are already in output pixels.
 */
#include "platform/sdl/painter.h"

#include <algorithm>
#include <array>

namespace tilegrove::sdl {
namespace {

constexpr SDL_Color kBandColor{9, 11, 24, 255};

Vec2 Rounded(Vec2 v) { return {std::round(v.x), std::round(v.y)}; }

// By its edges, so that neighbours meet without a seam.
SDL_Rect ToPixels(const Rect& box) {
  // Boxes from 0 to 10.4 and from 10.4 to 20.8 become 0 to 10 and 10 to 21.
  const Vec2 min = Rounded(box.min);
  const Vec2 size = Rounded(box.max) - min;
  return {static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(size.x),
          static_cast<int>(size.y)};
}

Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0F, 1.0F) * 255));
}

Rect LeftPart(const Rect& box, float fraction) {
  return {box.min, {std::lerp(box.min.x, box.max.x, fraction), box.max.y}};
}

// The four corners on the diagonal of a box cut in nine.
std::array<Vec2, 4> Cuts(const Rect& box, float border) {
  // Held to half the shorter side, or the inner cuts would cross: a border of 30 on a box of 100
  // by 40 becomes 20, which leaves the middle row no height.
  const float fitting = std::min({border, box.Size().x / 2, box.Size().y / 2});
  return {box.min, box.min + Vec2{fitting, fitting}, box.max - Vec2{fitting, fitting}, box.max};
}

Rect Ninth(const std::array<Vec2, 4>& cuts, std::size_t row, std::size_t column) {
  Rect ninth{{cuts[column].x, cuts[row].y}, {cuts[column + 1].x, cuts[row + 1].y}};
  return ninth;
}

// A picture whose corners meet has no middle; the two lines of pixels there stand in for one.
Rect AtLeastAPixel(Rect box) {
  // With both inner cuts at 20, the empty span becomes 19 to 21.
  const Vec2 grow{box.Size().x < 1 ? 1.0F : 0.0F, box.Size().y < 1 ? 1.0F : 0.0F};
  return {box.min - grow, box.max + grow};
}

ArtRequest ArtOf(const DisplayItem& item, const DrawnSprite& sprite) {
  // At the picture's own size, whatever the item's, so that corners are cut from an undistorted
  // drawing.
  if (sprite.border > 0) return {sprite.image, sprite.image->size};
  const Vec2 share = sprite.region.Size();
  // The request is for the whole picture: an item 100 wide that shows half the width asks for 200.
  // The item's scale is left out, so an animated scale keeps using one texture.
  return {sprite.image, {item.size.x / share.x, item.size.y / share.y}};
}

std::vector<ArtRequest> ArtOf(const DisplayList& list) {
  std::vector<ArtRequest> art;
  for (const DisplayItem& item : list) {
    const auto* sprite = std::get_if<DrawnSprite>(&item.content);
    if (sprite != nullptr) art.push_back(ArtOf(item, *sprite));
  }
  return art;
}

std::vector<TextRequest> TextsOf(const DisplayList& list) {
  std::vector<TextRequest> texts;
  for (const DisplayItem& item : list) {
    const auto* text = std::get_if<DrawnText>(&item.content);
    // The width must be the one that Draw passes, as it is part of the cache's key.
    if (text != nullptr) texts.push_back({text, item.size.x});
  }
  return texts;
}

}  // namespace

Letterbox Letterbox::In(Vec2 output_size) {
  // The smaller ratio lets both sides fit. An output twice as wide and three times as high as the
  // screen gets zoom 2, and the height left over is split between two equal bands.
  const float zoom = std::min(output_size.x / kScreenSize.x, output_size.y / kScreenSize.y);
  return {.origin = Rounded((output_size - kScreenSize * zoom) / 2), .zoom = zoom};
}

void Painter::Paint(const DisplayList& list) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(&renderer_, &width, &height);
  if (width <= 0 || height <= 0) return;
  letterbox_ = Letterbox::In({static_cast<float>(width), static_cast<float>(height)});
  // Comes before Prepare, whose keys depend on the zoom; a changed zoom also empties the cache.
  textures_.BeginFrame(letterbox_.zoom);
  textures_.Prepare(ArtOf(list), TextsOf(list));

  SDL_RenderSetClipRect(&renderer_, nullptr);
  SDL_SetRenderDrawColor(&renderer_, kBandColor.r, kBandColor.g, kBandColor.b, kBandColor.a);
  SDL_RenderClear(&renderer_);
  for (const DisplayItem& item : list) {
    ClipTo(item.clip);
    std::visit([&](const auto& content) { Draw(item, content); }, item.content);
  }
}

void Painter::Draw(const DisplayItem& item, const DrawnSprite& sprite) {
  if (sprite.border > 0) return DrawStretched(item, sprite);
  const Texture& texture = textures_.Art(ArtOf(item, sprite));
  const Rect from{sprite.region.min * texture.size, sprite.region.max * texture.size};
  const Rect to = Place(item.centre, item.size * item.scale * letterbox_.zoom);
  // Source and target are cut by the same fraction, so a partial fill uncovers the picture instead
  // of squeezing it.
  Copy(texture, LeftPart(from, sprite.fill), LeftPart(to, sprite.fill), item);
}

void Painter::DrawStretched(const DisplayItem& item, const DrawnSprite& sprite) {
  const Texture& texture = textures_.Art(ArtOf(item, sprite));
  const float border = sprite.border * letterbox_.zoom;
  const auto from = Cuts({{0, 0}, texture.size}, std::round(border));
  const auto to = Cuts(Place(item.centre, item.size * item.scale * letterbox_.zoom),
                       std::round(border * item.scale.x));
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      Copy(texture, AtLeastAPixel(Ninth(from, row, column)), Ninth(to, row, column), item);
    }
  }
}

void Painter::Draw(const DisplayItem& item, const DrawnText& text) {
  const TextTextures& textures = textures_.Text(text, item.size.x);
  const float height = textures.line_height * static_cast<float>(textures.lines.size());
  float top = -height / 2;
  if (text.style.fit == TextStyle::Fit::Scroll && height > item.size.y) {
    // For a text 300 high in a box of 100, scroll 0 puts the top at -50 and scroll 1 at -250,
    // where the text's end meets the box's lower edge.
    top = -item.size.y / 2 - text.scroll * (height - item.size.y);
  }
  for (const Texture& line : textures.lines) {
    Vec2 offset{0, top + textures.line_height / 2};
    if (text.style.align == TextStyle::Align::Left) {
      offset.x = (line.size.x / letterbox_.zoom - item.size.x) / 2;
    }
    // Copy turns a line only about its own middle, so the line's place in the block has to be
    // turned here.
    const Vec2 centre = item.centre + Rotated(offset * item.scale, -item.rotation);
    Copy(line, {{0, 0}, line.size}, Place(centre, line.size * item.scale), item);
    top += textures.line_height;
  }
}

void Painter::Copy(const Texture& texture, const Rect& from, const Rect& to,
                   const DisplayItem& item) {
  const SDL_Rect source = ToPixels(from);
  const SDL_Rect target = ToPixels(to);
  SDL_Texture* handle = texture.handle.get();
  // Art that could not be made has no handle, and the middle of a fully shrunk border has no area.
  if (handle == nullptr || target.w <= 0 || target.h <= 0) return;
  // Cached textures are shared between items, so tint, alpha and blending are set anew for each
  // copy.
  SDL_SetTextureColorMod(handle, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b));
  SDL_SetTextureAlphaMod(handle, ToByte(item.color.a));
  SDL_SetTextureBlendMode(handle,
                          item.hides_everything_behind ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // SDL counts angles clockwise, hence the minus.
  SDL_RenderCopyEx(&renderer_, handle, &source, &target, -item.rotation, nullptr, SDL_FLIP_NONE);
  if (on_quad) on_quad(target);
}

void Painter::ClipTo(const Rect& screen_box) {
  const SDL_Rect screen =
      ToPixels({letterbox_.ToOutput(kScreen.min), letterbox_.ToOutput(kScreen.max)});
  SDL_Rect clip =
      ToPixels({letterbox_.ToOutput(screen_box.min), letterbox_.ToOutput(screen_box.max)});
  // Keeps items that reach past the screen off the bands.
  SDL_IntersectRect(&screen, &clip, &clip);
  SDL_RenderSetClipRect(&renderer_, &clip);
}

// On whole pixels and of a whole size, so that an unscaled texture is copied without blurring.
Rect Painter::Place(Vec2 screen_centre, Vec2 output_size) const {
  // The size is rounded by itself, so it stays the same wherever the item moves: 5.3 about
  // position 10 gives 8 to 13.
  const Vec2 size = Rounded(output_size);
  const Vec2 min = Rounded(letterbox_.ToOutput(screen_centre) - size / 2);
  return {min, min + size};
}

}  // namespace tilegrove::sdl
