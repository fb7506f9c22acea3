/*
 * Breaks text into lines that fit a box and renders single lines in white. Layout either shrinks
 * the text to one line or wraps it paragraph by paragraph: Pieces splits a paragraph, Fill spreads
 * the pieces over lines and Wrap evens out the ending. Widths come from the measuring font,
 * scaled, while Render takes a font of the exact pixel size from the kept ones. Both sorts are
 * opened from the font file's bytes, read once at the start.
 */
#include "platform/sdl/typesetter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tilegrove::sdl {
namespace {

constexpr float kLineSpacing = 1.3F;
// Widths are measured at this one size and scaled.
constexpr int kMeasuringSize = 128;
// Each holds its glyphs, and dragging a window's corner asks for every size on the way.
constexpr std::size_t kMostFontsKept = 12;

TTF_Font* OpenFont(const std::string& bytes, int pixel_size) {
  // SDL_ttf closes the stream itself, even if opening fails, hence the release; keeping ownership
  // here would free it twice.
  TTF_Font* font = TTF_OpenFontRW(StreamOver(bytes).release(), /*freesrc=*/1, pixel_size);
  if (font != nullptr) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

// Needs at least one line. The span is a view, so it must not be used once `lines` has changed.
std::span<const std::vector<std::string>> AllButLast(
    const std::vector<std::vector<std::string>>& lines) {
  return {lines.begin(), lines.end() - 1};
}

// A piece may hold several words, so its spaces count too: the lone piece "10 000" makes two words
// and is no lone word.
std::size_t Words(const std::vector<std::string>& line) {
  std::size_t words = 0;
  for (const std::string& piece : line)
    words += static_cast<std::size_t>(std::ranges::count(piece, ' ')) + 1;
  return words;
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string line;
  for (const std::string& piece : pieces) line.append(line.empty() ? "" : " ").append(piece);
  return line;
}

}  // namespace

Typesetter::Typesetter(const std::filesystem::path& font_file) {
  TTF_Init();
  try {
    font_bytes_ = ReadAssetFile(font_file);
    measuring_font_.reset(OpenFont(font_bytes_, kMeasuringSize));
  } catch (const AssetError&) {
    // Reported below, with the remedy that suits a font.
  }
  if (measuring_font_) return;
  // The destructor does not run when a constructor throws, so the library is shut down here.
  TTF_Quit();
  throw StartupError("the font " + font_file.string() +
                     " is missing or unreadable; install the package fonts-comfortaa");
}

Typesetter::~Typesetter() {
  // Fonts must be closed before TTF_Quit, but members are destroyed after this body, so they are
  // let go of by hand.
  fonts_.clear();
  measuring_font_.reset();
  TTF_Quit();
}

TextLayout Typesetter::Layout(const std::string& text, const TextStyle& style, float box_width) {
  TextLayout layout{.font_size = style.font_size};
  if (style.fit == TextStyle::Fit::Shrink) {
    layout.lines = {Unglued(text)};  // So that no font needs the glyph of a no-break space.
    const float width = Width(layout.lines.front(), style.font_size);
    // Width grows in proportion to the font size, so one division is enough: size 50 that measures
    // 400 in a box of 300 gives 37.5, rounded down to 37.
    if (width > box_width) layout.font_size = std::floor(style.font_size * box_width / width);
  } else {
    std::istringstream paragraphs(text);
    // An empty paragraph still yields one empty line, which keeps the gap, but an empty text
    // yields no lines at all.
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
      Wrap(paragraph, box_width, layout);
    }
  }
  layout.line_height = layout.font_size * kLineSpacing;
  layout.size.y = layout.line_height * static_cast<float>(layout.lines.size());
  for (const std::string& line : layout.lines) {
    layout.size.x = std::max(layout.size.x, Width(line, layout.font_size));
  }
  return layout;
}

SurfaceHandle Typesetter::Render(const std::string& line, int pixel_size, bool struck_through) {
  TTF_Font* font = Font(pixel_size);
  if (font == nullptr || line.empty()) return nullptr;
  // The font is shared by all lines of its size, so the style is set each time, or a strikethrough
  // would carry over.
  TTF_SetFontStyle(font, struck_through ? TTF_STYLE_STRIKETHROUGH : TTF_STYLE_NORMAL);
  return SurfaceHandle(TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255}));
}

TTF_Font* Typesetter::Font(int pixel_size) {
  // Clearing comes before the lookup so that the font returned survives; a pointer from an earlier
  // call may not.
  if (fonts_.size() > kMostFontsKept) fonts_.clear();
  auto& font = fonts_[pixel_size];
  if (!font) font.reset(OpenFont(font_bytes_, pixel_size));
  return font.get();
}

float Typesetter::Width(const std::string& line, float font_size) {
  int width = 0;
  TTF_SizeUTF8(measuring_font_.get(), line.c_str(), &width, nullptr);
  return static_cast<float>(width) * font_size / kMeasuringSize;
}

void Typesetter::Wrap(const std::string& paragraph, float box_width, TextLayout& layout) {
  const std::vector<std::string> pieces = Pieces(paragraph, box_width, layout.font_size);
  std::vector<std::vector<std::string>> lines =
      Fill(pieces, box_width, box_width, layout.font_size);
  // A lone piece on the last line takes one from the line before, if that keeps two.
  if (lines.size() > 1 && lines.back().size() == 1 && lines.end()[-2].size() > 2) {
    std::vector<std::string>& before = lines.end()[-2];
    if (Width(before.back() + " " + lines.back().front(), layout.font_size) <= box_width) {
      lines.back().insert(lines.back().begin(), std::move(before.back()));
      before.pop_back();
    }
  }
  // A paragraph of three lines or more, or of two whose first holds three words, does not end on a
  // lone word either: it is broken again, narrower but for its last line, on no more lines.
  const bool may_end_alone = lines.size() < 2 || (lines.size() == 2 && Words(lines[0]) < 3);
  for (auto narrower = lines; !may_end_alone && Words(lines.back()) == 1;) {
    // Just below the widest line but the last, so that line must give up a piece and no possible
    // break in between is skipped. The limit falls each round, so the search ends.
    const float width = std::nextafter(Widest(AllButLast(narrower), layout.font_size), 0.F);
    narrower = Fill(pieces, width, box_width, layout.font_size);
    if (narrower.size() > lines.size() || Widest(AllButLast(narrower), layout.font_size) > width) {
      break;
    }
    // Until a breaking ends on two words or more, `lines` keeps the first result, which stands if
    // the search fails.
    if (Words(narrower.back()) > 1) lines = narrower;
  }
  for (const auto& line : lines) layout.lines.push_back(Joined(line));
}

std::vector<std::string> Typesetter::Pieces(const std::string& paragraph, float box_width,
                                            float font_size) {
  // Words that a no-break space joins go together, unless they are too wide for any line.
  std::vector<std::string> pieces;
  std::istringstream groups(paragraph);
  for (std::string group; std::getline(groups, group, ' ');) {
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + kNoBreakSpace.size()) {
      end = group.find(kNoBreakSpace, start);
      const std::string word = group.substr(start, end - start);
      // Past the group's first word, the last piece belongs to the same group. If "10 000" fits
      // but "10 000 points" does not, "points" starts a piece of its own.
      if (start > 0 && Width(pieces.back() + " " + word, font_size) <= box_width) {
        pieces.back() += " " + word;
      } else {
        pieces.push_back(word);
      }
    }
  }
  return pieces;
}

std::vector<std::vector<std::string>> Typesetter::Fill(std::vector<std::string> pieces, float width,
                                                       float last_width, float font_size) {
  std::vector<std::vector<std::string>> lines(1);
  for (std::string& piece : pieces) {
    std::string longer = Joined(lines.back());
    // The first piece goes on a line whatever its width, so one too wide for the box overflows
    // instead of being lost.
    if (!longer.empty() && Width(longer.append(" ").append(piece), font_size) > width) {
      lines.emplace_back();
    }
    lines.back().push_back(std::move(piece));
  }
  // With room for 80, but 100 on the last line, lines of 60 and 35 joined by a space of 5 become
  // one.
  if (lines.size() > 1 &&
      Width(Joined(lines.end()[-2]) + " " + Joined(lines.back()), font_size) <= last_width) {
    lines.end()[-2].insert(lines.end()[-2].end(), lines.back().begin(), lines.back().end());
    lines.pop_back();
  }
  return lines;
}

float Typesetter::Widest(std::span<const std::vector<std::string>> lines, float font_size) {
  float widest = 0;
  for (const auto& line : lines) widest = std::max(widest, Width(Joined(line), font_size));
  return widest;
}

}  // namespace tilegrove::sdl
