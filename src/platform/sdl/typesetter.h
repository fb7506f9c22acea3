// Breaks text into lines and renders them. Lines are broken in logical pixels, so they are the same
// in a window of any size. Words joined by a no-break space stay on one line, and a paragraph of
// three lines or more, or of two whose first holds three words, does not end on a lone word, where
// the box leaves room for it. Needs no display.
#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/widgets.h"
#include "platform/sdl/handles.h"

namespace tilegrove::sdl {

struct TextLayout {
  std::vector<std::string> lines;
  float font_size = 0;  // Below the style's if the text had to shrink.
  float line_height = 0;
  Vec2 size;
};

class Typesetter {
 public:
  explicit Typesetter(const std::filesystem::path& font_file);
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;
  ~Typesetter();

  TextLayout Layout(const std::string& text, const TextStyle& style, float box_width);
  // In white, to be tinted. Null for an empty line.
  SurfaceHandle Render(const std::string& line, int pixel_size, bool struck_through);

 private:
  TTF_Font* Font(int pixel_size);
  float Width(const std::string& line, float font_size);
  void Wrap(const std::string& paragraph, float box_width, TextLayout& layout);
  // Each a word, or words that go to a line together.
  std::vector<std::string> Pieces(const std::string& paragraph, float box_width, float font_size);
  // As many pieces on each line as `width` has room for, but on the last, which may take
  // `last_width`.
  std::vector<std::vector<std::string>> Fill(std::vector<std::string> pieces, float width,
                                             float last_width, float font_size);
  float Widest(std::span<const std::vector<std::string>> lines, float font_size);

  std::string font_bytes_;
  std::unique_ptr<TTF_Font, Deleter<TTF_CloseFont>> measuring_font_;
  std::map<int, std::unique_ptr<TTF_Font, Deleter<TTF_CloseFont>>> fonts_;
};

}  // namespace tilegrove::sdl
