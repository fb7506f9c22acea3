#include "platform/store/store_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

namespace tilegrove {
namespace {

constexpr std::size_t kUsualPageSize = 4096;
constexpr std::size_t kLeastUsableSize = 480;

std::uint32_t BigEndian(ByteView bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24U | std::uint32_t{bytes[at + 1]} << 16U |
         std::uint32_t{bytes[at + 2]} << 8U | std::uint32_t{bytes[at + 3]};
}

ByteView AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A power of two from 512 to 65536, which the header writes as 1; 0 for anything else.
std::size_t PageSize(std::uint32_t written) {
  if (written == 1) return std::size_t{1} << 16U;
  const bool power_of_two = written != 0 && (written & (written - 1)) == 0;
  return power_of_two && written >= 512 && written <= 32768 ? written : 0;
}

// The log's running checksum, over 32-bit words in the order that its magic number names.
class LogChecksum {
 public:
  explicit LogChecksum(bool big_endian) : big_endian_(big_endian) {}

  void Add(ByteView bytes) {
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      first_ += Word(bytes, at) + second_;
      second_ += Word(bytes, at + 4) + first_;
    }
  }
  bool Matches(ByteView bytes, std::size_t at) const {
    return BigEndian(bytes, at) == first_ && BigEndian(bytes, at + 4) == second_;
  }

 private:
  std::uint32_t Word(ByteView bytes, std::size_t at) const {
    const std::uint32_t big = BigEndian(bytes, at);
    return big_endian_ ? big : __builtin_bswap32(big);
  }

  bool big_endian_;
  std::uint32_t first_ = 0;
  std::uint32_t second_ = 0;
};

}  // namespace

std::string ReadFile(const std::filesystem::path& file, std::error_code& error) {
  error.clear();
  const int opened = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (opened < 0) {
    if (errno != ENOENT) error.assign(errno, std::generic_category());
    return {};
  }
  std::string bytes;
  struct stat status {};
  if (fstat(opened, &status) != 0) {
    error.assign(errno, std::generic_category());
  } else if (!S_ISREG(status.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else {
    std::array<char, 1U << 16U> buffer{};
    for (;;) {
      const ssize_t count = read(opened, buffer.data(), buffer.size());
      if (count > 0) {
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        if (count < 0) error.assign(errno, std::generic_category());
        break;
      }
    }
  }
  close(opened);
  return bytes;
}

StorePages::StorePages(std::string database, std::string log)
    : database_(std::move(database)), log_(std::move(log)) {
  ReadLog();
  Measure();
}

// The log counts as far as its last commit among the frames that follow on from each other, as
// their salts and running checksum show; SQLite reads no further either.
void StorePages::ReadLog() {
  constexpr std::size_t kHeaderSize = 32;
  constexpr std::size_t kFrameHeaderSize = 24;
  constexpr std::uint32_t kMagic = 0x377f0682;
  constexpr std::uint32_t kVersion = 3007000;
  const ByteView log = AsBytes(log_);
  if (log.size() < kHeaderSize || (BigEndian(log, 0) & ~1U) != kMagic ||
      BigEndian(log, 4) != kVersion) {
    return;
  }
  const std::size_t page_size = PageSize(BigEndian(log, 8));
  LogChecksum checksum(/*big_endian=*/(BigEndian(log, 0) & 1U) != 0);
  checksum.Add(log.first(24));
  if (page_size == 0 || !checksum.Matches(log, 24)) return;

  std::vector<std::pair<PageNumber, std::size_t>> frames;
  std::size_t committed = 0;
  for (std::size_t at = kHeaderSize; at + kFrameHeaderSize + page_size <= log.size();
       at += kFrameHeaderSize + page_size) {
    const ByteView frame = log.subspan(at, kFrameHeaderSize + page_size);
    checksum.Add(frame.first(8));
    checksum.Add(frame.subspan(kFrameHeaderSize));
    const bool follows_on = BigEndian(frame, 8) == BigEndian(log, 16) &&
                            BigEndian(frame, 12) == BigEndian(log, 20) &&
                            checksum.Matches(frame, 16);
    if (!follows_on || BigEndian(frame, 0) == 0) break;
    frames.emplace_back(BigEndian(frame, 0), at + kFrameHeaderSize);
    if (const PageNumber size = BigEndian(frame, 4); size != 0) {
      committed = frames.size();
      committed_count_ = size;
    }
  }
  if (committed == 0) return;
  page_size_ = page_size;
  for (std::size_t frame = 0; frame < committed; ++frame) {
    const auto [page, at] = frames[frame];
    if (page <= committed_count_) in_log_[page] = at;
  }
}

void StorePages::Measure() {
  constexpr std::size_t kPageSizeAt = 16;
  constexpr std::size_t kReservedAt = 20;
  constexpr std::size_t kChangeCounterAt = 24;
  constexpr std::size_t kSizeAt = 28;
  constexpr std::size_t kEncodingAt = 56;
  constexpr std::size_t kValidForAt = 92;
  constexpr std::size_t kHeaderSize = 100;
  const auto first_in_log = in_log_.find(1);
  std::string first = first_in_log != in_log_.end() ? log_.substr(first_in_log->second, kHeaderSize)
                                                    : database_.substr(0, kHeaderSize);
  first.resize(kHeaderSize, '\0');
  const ByteView header = AsBytes(first);

  // The log holds pages of its own size, which the database must share for SQLite to read it.
  const std::size_t written =
      PageSize(std::uint32_t{header[kPageSizeAt]} << 8U | header[kPageSizeAt + 1]);
  if (first_in_log == in_log_.end() && page_size_ != 0 && written != 0 && written != page_size_) {
    in_log_.clear();
    committed_count_ = 0;
    page_size_ = 0;
  }
  if (page_size_ == 0) page_size_ = written != 0 ? written : kUsualPageSize;
  usable_size_ = page_size_ - header[kReservedAt];
  if (usable_size_ < kLeastUsableSize) usable_size_ = page_size_;
  const std::uint32_t encoding = BigEndian(header, kEncodingAt);
  if (encoding == 1) encoding_ = TextEncoding::kUtf8;
  if (encoding == 2) encoding_ = TextEncoding::kUtf16Little;
  if (encoding == 3) encoding_ = TextEncoding::kUtf16Big;

  const auto in_file = static_cast<PageNumber>(
      std::min<std::size_t>((database_.size() + page_size_ - 1) / page_size_, UINT32_MAX - 1));
  database_.resize(std::size_t{in_file} * page_size_, '\0');
  zeros_.assign(usable_size_, '\0');
  const PageNumber written_size = BigEndian(header, kSizeAt);
  if (committed_count_ != 0) {
    count_ = committed_count_;
  } else if (written_size != 0 &&
             BigEndian(header, kChangeCounterAt) == BigEndian(header, kValidForAt)) {
    count_ = written_size;
  } else {
    count_ = in_file;
  }
  // A page past the end of the database file is in the log, or else all zeros.
  count_ =
      static_cast<PageNumber>(std::min<std::size_t>(count_, std::size_t{in_file} + in_log_.size()));
}

ByteView StorePages::Page(PageNumber number) const {
  if (number == 0 || number > count_) return {};
  if (const auto in_log = in_log_.find(number); in_log != in_log_.end()) {
    return AsBytes(log_).subspan(in_log->second, usable_size_);
  }
  const std::size_t at = std::size_t{number - 1} * page_size_;
  return at < database_.size() ? AsBytes(database_).subspan(at, usable_size_) : AsBytes(zeros_);
}

}  // namespace tilegrove
