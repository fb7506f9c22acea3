#include "platform/sdl/typesetter.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tilegrove::sdl {
namespace {

constexpr float kLineSpacing = 1.3F;
// Widths are measured at this one size and scaled.
constexpr int kMeasuringSize = 128;
// Each holds its glyphs, and dragging a window's corner asks for every size on the way.
constexpr std::size_t kMostFontsKept = 12;

TTF_Font* OpenFont(const std::string& bytes, int pixel_size) {
  TTF_Font* font = TTF_OpenFontRW(StreamOver(bytes).release(), /*freesrc=*/1, pixel_size);
  if (font != nullptr) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

// Cyrillic letters take two bytes, the first of them from 0xD0 to 0xD3.
std::ptrdiff_t LetterBytes(unsigned char byte) {
  if (std::isalpha(byte) != 0) return 1;
  return byte >= 0xD0 && byte <= 0xD3 ? 2 : 0;
}

// Such as "a", «в» or “A: a letter after any opening marks. One with a mark after it closes a
// phrase, so a line may end on it.
bool IsOneLetterWord(std::string_view word) {
  const auto* const first = std::ranges::find_if(
      word, [](unsigned char byte) { return std::isdigit(byte) != 0 || LetterBytes(byte) > 0; });
  return first != word.end() &&
         word.end() - first == LetterBytes(static_cast<unsigned char>(*first));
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
  TTF_Quit();
  throw StartupError("the font " + font_file.string() +
                     " is missing or unreadable; install the package fonts-comfortaa");
}

Typesetter::~Typesetter() {
  fonts_.clear();
  measuring_font_.reset();
  TTF_Quit();
}

TextLayout Typesetter::Layout(const std::string& text, const TextStyle& style, float box_width) {
  TextLayout layout{.font_size = style.font_size};
  if (style.fit == TextStyle::Fit::Shrink) {
    layout.lines = {text};
    const float width = Width(text, style.font_size);
    if (width > box_width) layout.font_size = std::floor(style.font_size * box_width / width);
  } else {
    std::istringstream paragraphs(text);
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
  TTF_SetFontStyle(font, struck_through ? TTF_STYLE_STRIKETHROUGH : TTF_STYLE_NORMAL);
  return SurfaceHandle(TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255}));
}

TTF_Font* Typesetter::Font(int pixel_size) {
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
  // A one-letter word goes with the next, unless the two are too wide for any line.
  std::vector<std::string> pieces;
  std::istringstream words(paragraph);
  bool bound = false;
  for (std::string word; std::getline(words, word, ' ');) {
    if (bound && Width(pieces.back() + " " + word, layout.font_size) <= box_width) {
      pieces.back() += " " + word;
    } else {
      pieces.push_back(word);
    }
    bound = IsOneLetterWord(word);
  }
  std::vector<std::vector<std::string>> lines(1);
  for (std::string& piece : pieces) {
    std::string longer = Joined(lines.back());
    if (!longer.empty() && Width(longer.append(" ").append(piece), layout.font_size) > box_width) {
      lines.emplace_back();
    }
    lines.back().push_back(std::move(piece));
  }
  // A lone piece on the last line takes one from the line before, if that keeps two.
  if (lines.size() > 1 && lines.back().size() == 1 && lines.end()[-2].size() > 2) {
    std::vector<std::string>& before = lines.end()[-2];
    if (Width(before.back() + " " + lines.back().front(), layout.font_size) <= box_width) {
      lines.back().insert(lines.back().begin(), std::move(before.back()));
      before.pop_back();
    }
  }
  for (const auto& line : lines) layout.lines.push_back(Joined(line));
}

}  // namespace tilegrove::sdl
