// Reads the numbers of a store's files, in the order in which they stand, so that no count or
// offset that a damaged file gives can lead a read past the bytes that are there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace tilegrove {

using ByteView = std::span<const std::uint8_t>;

// The bytes from `at` on, as a number with the most significant byte first; empty where fewer
// than `size` of them are there.
inline std::optional<std::uint64_t> BigEndian(ByteView bytes, std::size_t at, std::size_t size) {
  if (at > bytes.size() || size > bytes.size() - at) return std::nullopt;
  std::uint64_t value = 0;
  for (const std::uint8_t byte : bytes.subspan(at, size)) value = value << 8U | byte;
  return value;
}

// Four bytes from `at` on, as the files write page numbers and the log its words; 0, which names
// no page, where they are not all there.
inline std::uint32_t Word(ByteView bytes, std::size_t at) {
  return static_cast<std::uint32_t>(BigEndian(bytes, at, 4).value_or(0));
}

// Stays failed once one part runs past the end.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}

  // Of one to nine bytes, seven bits to each but the ninth, which gives all eight.
  std::optional<std::uint64_t> Varint() {
    std::uint64_t value = 0;
    for (int length = 1; length <= 9; ++length) {
      if (at_ >= bytes_.size()) return std::nullopt;
      const std::uint8_t byte = bytes_[at_++];
      if (length == 9) return value << 8U | byte;
      value = value << 7U | (byte & 0x7fU);
      if ((byte & 0x80U) == 0) return value;
    }
    return std::nullopt;
  }
  std::optional<std::uint64_t> Number(std::size_t size) {
    const std::optional<std::uint64_t> value = BigEndian(bytes_, at_, size);
    at_ = value ? at_ + size : bytes_.size();
    return value;
  }
  std::optional<ByteView> Take(std::size_t size) {
    if (size > bytes_.size() - std::min(at_, bytes_.size())) return std::nullopt;
    at_ += size;
    return bytes_.subspan(at_ - size, size);
  }
  std::size_t at() const { return at_; }

 private:
  ByteView bytes_;
  std::size_t at_;
};

}  // namespace tilegrove
