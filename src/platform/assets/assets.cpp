/*
 * Reads asset files whole and rejects malformed ones with an AssetError. Image::Load takes the
 * size and the visible part from the SVG markup, while Sound::Load has the chunks of the WAV file
 * walked without decoding them. Both keep the raw bytes.
 */
#include "platform/assets/assets.h"

#include <cstdint>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>

namespace tilegrove {
namespace {

// The last byte is the most significant, so the loop runs backwards: the bytes 2C 01 give 0x012C,
// which is 300.
std::size_t LittleEndian(std::string_view bytes) {
  std::size_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) {
    value = value << 8U | static_cast<std::uint8_t>(bytes[i]);
  }
  return value;
}

bool IsWholeWave(std::string_view bytes) {
  constexpr std::size_t kFileHeader = 12;
  constexpr std::size_t kChunkHeader = 8;
  constexpr std::size_t kUncompressed = 1;
  if (bytes.size() < kFileHeader || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != "WAVE") {
    return false;
  }
  bool has_format = false;
  for (std::size_t at = kFileHeader; at + kChunkHeader <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t length = LittleEndian(bytes.substr(at + 4, 4));
    // substr stops at the end of the bytes, so a chunk cut short shows up as a body smaller than
    // its declared length.
    const std::string_view body = bytes.substr(at + kChunkHeader, length);
    if (body.size() != length) return false;
    if (id == "fmt ") has_format = LittleEndian(body.substr(0, 2)) == kUncompressed;
    if (id == "data") return has_format;
    // Chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += kChunkHeader + length + length % 2;
  }
  return false;
}

}  // namespace

std::string ReadAssetFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) throw AssetError(file, "missing");
  std::string bytes(size, '\0');
  if (!std::ifstream(file, std::ios::binary).read(bytes.data(), std::ssize(bytes))) {
    throw AssetError(file, "cannot be read");
  }
  return bytes;
}

Image Image::Load(const std::filesystem::path& file) {
  Image image{.name = file.stem().string(), .svg = ReadAssetFile(file)};
  pugi::xml_document document;
  const bool parsed = document.load_buffer(image.svg.data(), image.svg.size(), pugi::parse_minimal);
  const pugi::xml_node svg = document.child("svg");
  image.size = {svg.attribute("width").as_float(), svg.attribute("height").as_float()};
  image.view_box = {{0, 0}, image.size};
  std::istringstream view_box(svg.attribute("viewBox").value());
  if (Vec2 corner, extent; view_box >> corner.x >> corner.y >> extent.x >> extent.y) {
    // The attribute holds a corner and an extent: 10 20 100 50 becomes the corners (10, 20) and
    // (110, 70).
    image.view_box = {corner, corner + extent};
  }
  // Missing nodes and attributes read as 0 and fail the size test; as a negated comparison it also
  // turns away NaN.
  if (!parsed || !(image.size.x >= 1 && image.size.y >= 1)) {
    throw AssetError(file, "not an SVG picture with a width and a height");
  }
  return image;
}

Sound Sound::Load(const std::filesystem::path& file) {
  Sound sound{.name = file.stem().string(), .wav = ReadAssetFile(file)};
  if (!IsWholeWave(sound.wav)) throw AssetError(file, "not a whole, uncompressed WAV sound");
  return sound;
}

}  // namespace tilegrove
