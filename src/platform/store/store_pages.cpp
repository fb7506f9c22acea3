#include "platform/store/store_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace tilegrove {
namespace {

constexpr std::size_t kUsualPageSize = 4096;
constexpr std::array<std::size_t, 8> kPageSizes = {512,  1024,  2048,  4096,
                                                   8192, 16384, 32768, 65536};
// A page keeps at most this many bytes for extensions at its end, and SQLite may leave up to this
// many more unused above its highest cell.
constexpr std::size_t kMostReserved = 255;
constexpr std::size_t kMostUnusedAtTheTop = 3;
// Enough of the database to show the size of its pages, read in pieces that hold whole pages
// of any size.
constexpr std::size_t kSampleSize = std::size_t{16} << 20U;
constexpr std::size_t kPieceSize = kLargestPageSize;
// The log's pages that are looked at for the same.
constexpr std::size_t kLoggedSample = 1024;
// What the database file is read by, page after page.
constexpr std::size_t kStretchSize = std::size_t{1} << 20U;

bool IsPageSize(std::size_t size) {
  return std::ranges::find(kPageSizes, size) != kPageSizes.end();
}

// The log's running checksum, over 32-bit words in the order that its magic number names.
class LogChecksum {
 public:
  explicit LogChecksum(bool big_endian) : big_endian_(big_endian) {}

  void Add(ByteView bytes) {
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      first_ += Ordered(Word(bytes, at)) + second_;
      second_ += Ordered(Word(bytes, at + 4)) + first_;
    }
  }
  bool Matches(ByteView bytes, std::size_t at) const {
    return Word(bytes, at) == first_ && Word(bytes, at + 4) == second_;
  }

 private:
  std::uint32_t Ordered(std::uint32_t word) const {
    return big_endian_ ? word : __builtin_bswap32(word);
  }

  bool big_endian_;
  std::uint32_t first_ = 0;
  std::uint32_t second_ = 0;
};

// What the pages that show it say of one size that pages may have.
struct Evidence {
  std::size_t pages = 0;    // That look like pages of a tree of this size,
  std::size_t highest = 0;  // and the highest end of their cells.
  bool first_page = false;  // Whether the first page is among them.

  void Add(ByteView page, PageNumber number) {
    const std::optional<std::size_t> end = ContentEnd(page, number);
    const std::size_t least = std::max(page.size() - kMostReserved, kLeastUsableSize);
    if (!end || *end + kMostUnusedAtTheTop < least) return;
    ++pages;
    highest = std::max(highest, *end);
    first_page = first_page || number == 1;
  }
  // Each page of `size` in a piece of the file that begins at `at`.
  void AddEach(ByteView piece, std::uint64_t at, std::size_t size) {
    for (std::size_t from = 0; from + size <= piece.size(); from += size) {
      Add(piece.subspan(from, size), static_cast<PageNumber>((at + from) / size + 1));
    }
  }
};

using EvidenceBySize = std::array<Evidence, kPageSizes.size()>;

EvidenceBySize SampleDatabase(const OpenFile& database, std::uint64_t& bytes_read) {
  EvidenceBySize evidence{};
  PageBytes piece(kPieceSize);
  std::size_t sampled = 0;
  std::uint64_t next = 0;  // Past the pieces read so far.
  for (auto data = database.DataFrom(0); data && sampled < kSampleSize;
       data = database.DataFrom(next)) {
    for (std::uint64_t at = std::max(next, data->first / kPieceSize * kPieceSize);
         at < data->second && sampled < kSampleSize; at += kPieceSize) {
      database.Read(at, piece);
      bytes_read += piece.size();
      sampled += piece.size();
      for (std::size_t size = 0; size < kPageSizes.size(); ++size) {
        evidence.at(size).AddEach(piece, at, kPageSizes.at(size));
      }
      next = at + kPieceSize;
    }
    next = std::max(next, data->second);
  }
  return evidence;
}

// Of each page, as far as the highest cell of any ends; the whole page where none shows it.
std::size_t UsableSize(std::size_t page_size, const Evidence& evidence) {
  return evidence.pages > 0 ? std::max(evidence.highest, kLeastUsableSize) : page_size;
}

template <typename Sizes>
auto& Of(Sizes& evidence, std::size_t page_size) {
  return evidence.at(
      static_cast<std::size_t>(std::ranges::find(kPageSizes, page_size) - kPageSizes.begin()));
}

// What the first page's header says of the store, where it says anything that can be.
struct FirstPageHeader {
  std::size_t page_size = 0;  // 0 where it is no size that SQLite writes.
  std::optional<TextEncoding> encoding;
};

FirstPageHeader ReadFirstPageHeader(ByteView page) {
  constexpr std::size_t kPageSizeAt = 16;
  constexpr std::size_t kEncodingAt = 56;
  FirstPageHeader header;
  const auto page_size = static_cast<std::size_t>(BigEndian(page, kPageSizeAt, 2).value_or(0));
  // Two bytes cannot hold the largest size, which they write as 1.
  header.page_size = page_size == 1 ? kLargestPageSize : page_size;
  if (!IsPageSize(header.page_size)) header.page_size = 0;
  switch (Word(page, kEncodingAt)) {
    case 1:
      header.encoding = TextEncoding::kUtf8;
      break;
    case 2:
      header.encoding = TextEncoding::kUtf16Little;
      break;
    case 3:
      header.encoding = TextEncoding::kUtf16Big;
      break;
    default:
      break;
  }
  return header;
}

// The header's size where the first page, read at that size, bears it out; otherwise the size
// that most pages bear out.
std::size_t PageSize(const FirstPageHeader& header, const EvidenceBySize& evidence) {
  if (header.page_size != 0 && Of(evidence, header.page_size).first_page) return header.page_size;
  const Evidence* best = &evidence.front();
  for (const Evidence& size : evidence) {
    if (size.pages > best->pages) best = &size;
  }
  // With no page of a tree at any size, there is nothing to read at any.
  return best->pages > 0 ? kPageSizes.at(static_cast<std::size_t>(best - evidence.data()))
                         : kUsualPageSize;
}

// The size that the log's commits give, or that the pages bear out; and of each page, the bytes
// that its cells may use.
PageGeometry FindGeometry(const FirstPageHeader& header, std::size_t log_page_size,
                          const EvidenceBySize& evidence) {
  const std::size_t page_size = log_page_size != 0 ? log_page_size : PageSize(header, evidence);
  return {.page_size = page_size, .usable_size = UsableSize(page_size, Of(evidence, page_size))};
}

}  // namespace

OpenFile::OpenFile(const std::filesystem::path& file, std::error_code& error) {
  error.clear();
  descriptor_ = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor_ < 0) {
    if (errno != ENOENT) error.assign(errno, std::generic_category());
    return;
  }
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) {
    error.assign(errno, std::generic_category());
  } else if (!S_ISREG(status.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else {
    size_ = static_cast<std::uint64_t>(status.st_size);
  }
}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

OpenFile::~OpenFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

void OpenFile::Read(std::uint64_t at, std::span<std::uint8_t> into) const {
  std::ranges::fill(into, 0);
  std::size_t done = 0;
  while (descriptor_ >= 0 && done < into.size() && at + done < size_) {
    const ssize_t count =
        pread(descriptor_, into.data() + done, into.size() - done, static_cast<off_t>(at + done));
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> OpenFile::DataFrom(
    std::uint64_t from) const {
  if (descriptor_ < 0 || from >= size_) return std::nullopt;
  const off_t begin = lseek(descriptor_, static_cast<off_t>(from), SEEK_DATA);
  if (begin < 0) {
    // A file system that cannot tell holes has bytes everywhere.
    if (errno == ENXIO) return std::nullopt;
    return std::pair(from, size_);
  }
  const off_t end = lseek(descriptor_, begin, SEEK_HOLE);
  return std::pair(static_cast<std::uint64_t>(begin),
                   end < 0 ? size_ : std::min(static_cast<std::uint64_t>(end), size_));
}

std::optional<StorePages> StorePages::Open(const std::filesystem::path& database,
                                           std::error_code& error) {
  OpenFile file(database, error);
  if (error) return std::nullopt;
  OpenFile log(std::filesystem::path(database) += "-wal", error);
  if (error) return std::nullopt;
  return StorePages(std::move(file), std::move(log));
}

StorePages::StorePages(OpenFile database, OpenFile log)
    : database_(std::move(database)), log_(std::move(log)) {
  ReadLog();
  EvidenceBySize evidence = SampleDatabase(database_, bytes_read_);
  // A log whose pages the database's own do not share at all is another store's.
  if (log_page_size_ != 0 && Of(evidence, log_page_size_).pages == 0 &&
      std::ranges::any_of(evidence, [](const Evidence& size) { return size.pages > 0; })) {
    in_log_.clear();
    committed_count_ = 0;
    log_page_size_ = 0;
  }
  if (log_page_size_ != 0) {
    SampleLog(
        [&](PageNumber number, ByteView page) { Of(evidence, log_page_size_).Add(page, number); });
  }
  const FirstPageHeader header = ReadFirstPageHeader(FirstPage(TreeHeaderAt(1)));
  encoding_ = header.encoding;
  geometry_ = FindGeometry(header, log_page_size_, evidence);
  FindLast();
}

// As SQLite reads a log: as far as its last commit among frames whose salts and running checksum
// follow on from each other.
void StorePages::ReadLog() {
  constexpr std::size_t kHeaderSize = 32;
  constexpr std::size_t kFrameHeaderSize = 24;
  constexpr std::uint32_t kMagic = 0x377f0682;
  constexpr std::uint32_t kVersion = 3007000;
  std::array<std::uint8_t, kHeaderSize> header{};
  log_.Read(0, header);
  bytes_read_ += header.size();
  const std::size_t page_size = Word(header, 8);
  LogChecksum checksum(/*big_endian=*/(Word(header, 0) & 1U) != 0);
  checksum.Add(ByteView(header).first(24));
  if (log_.size() < kHeaderSize || (Word(header, 0) & ~1U) != kMagic ||
      Word(header, 4) != kVersion || !IsPageSize(page_size) || !checksum.Matches(header, 24)) {
    return;
  }
  std::vector<std::pair<PageNumber, std::uint64_t>> since_commit;
  PageBytes frame(kFrameHeaderSize + page_size);
  for (std::uint64_t at = kHeaderSize; at + frame.size() <= log_.size(); at += frame.size()) {
    log_.Read(at, frame);
    bytes_read_ += frame.size();
    checksum.Add(ByteView(frame).first(8));
    checksum.Add(ByteView(frame).subspan(kFrameHeaderSize));
    const PageNumber page = Word(frame, 0);
    if (Word(frame, 8) != Word(header, 16) || Word(frame, 12) != Word(header, 20) ||
        !checksum.Matches(frame, 16) || page == 0) {
      break;
    }
    since_commit.emplace_back(page, at + kFrameHeaderSize);
    if (const PageNumber size = Word(frame, 4); size != 0) {
      for (const auto& [logged, from] : since_commit) in_log_[logged] = from;
      since_commit.clear();
      committed_count_ = size;
      log_page_size_ = page_size;
    }
  }
  // Pages that a later commit cut off the database are no longer part of it.
  std::erase_if(in_log_, [&](const auto& logged) { return logged.first > committed_count_; });
}

void StorePages::SampleLog(const std::function<void(PageNumber, ByteView)>& show) const {
  std::size_t looked_at = 0;
  PageBytes page(log_page_size_);
  for (const auto& [number, at] : in_log_) {
    if (++looked_at > kLoggedSample) break;
    log_.Read(at, page);
    bytes_read_ += page.size();
    show(number, page);
  }
}

void StorePages::FindLast() {
  std::uint64_t end = 0;
  for (auto data = database_.DataFrom(0); data; data = database_.DataFrom(data->second)) {
    end = data->second;
  }
  std::uint64_t last = (end + geometry_.page_size - 1) / geometry_.page_size;
  if (committed_count_ != 0) last = std::min<std::uint64_t>(last, committed_count_);
  for (const auto& logged : in_log_) last = std::max<std::uint64_t>(last, logged.first);
  last_ = static_cast<PageNumber>(std::min<std::uint64_t>(last, UINT32_MAX - 1));
}

PageBytes StorePages::FirstPage(std::size_t size) const {
  PageBytes page(size);
  if (const auto logged = in_log_.find(1); logged != in_log_.end()) {
    log_.Read(logged->second, page);
  } else {
    database_.Read(0, page);
  }
  bytes_read_ += page.size();
  return page;
}

PageBytes StorePages::Page(PageNumber number) const {
  if (number == 0 || number > count()) return {};
  ++pages_read_;
  PageBytes page(geometry_.usable_size);
  if (number > last_) return page;
  bytes_read_ += page.size();
  if (const auto logged = in_log_.find(number); logged != in_log_.end()) {
    log_.Read(logged->second, page);
  } else {
    database_.Read(std::uint64_t{number - 1} * geometry_.page_size, page);
  }
  return page;
}

void StorePages::ForEachPage(const std::function<bool(PageNumber)>& wanted,
                             const std::function<void(PageNumber, ByteView)>& visit) const {
  std::vector<PageNumber> logged;
  for (const auto& page : in_log_) logged.push_back(page.first);
  std::ranges::sort(logged);
  auto next_logged = logged.begin();
  const auto show = [&](PageNumber number, ByteView in_file) {
    for (; next_logged != logged.end() && *next_logged <= number; ++next_logged) {
      if (wanted(*next_logged)) visit(*next_logged, Page(*next_logged));
    }
    if (!in_file.empty() && !in_log_.contains(number) && wanted(number)) {
      ++pages_read_;
      visit(number, in_file);
    }
  };
  ForEachStretch(
      [&](std::uint64_t first, std::uint64_t last) { ReadStretches(first, last, wanted, show); });
  show(last_, {});
}

void StorePages::ForEachPageHeld(const std::function<void(PageNumber)>& visit) const {
  ForEachStretch([&](std::uint64_t first, std::uint64_t last) {
    for (std::uint64_t number = first; number <= last; ++number) {
      if (!in_log_.contains(static_cast<PageNumber>(number)))
        visit(static_cast<PageNumber>(number));
    }
  });
  for (const auto& logged : in_log_) visit(logged.first);
}

// The pages of the database file from the first that holds bytes to the last, a stretch of them
// that hold bytes at a time.
void StorePages::ForEachStretch(
    const std::function<void(std::uint64_t first, std::uint64_t last)>& visit) const {
  const std::size_t size = geometry_.page_size;
  std::uint64_t shown = 0;  // The highest page shown so far.
  for (auto data = database_.DataFrom(0); data && shown < last_;
       data = database_.DataFrom(shown * size)) {
    const std::uint64_t first = std::max(data->first / size + 1, shown + 1);
    shown = std::max(shown, std::min<std::uint64_t>((data->second + size - 1) / size, last_));
    if (first <= shown) visit(first, shown);
  }
}

// The wanted pages from `first` to `last`, read a run of them at a time, each run a stretch at
// most.
void StorePages::ReadStretches(std::uint64_t first, std::uint64_t last,
                               const std::function<bool(PageNumber)>& wanted,
                               const std::function<void(PageNumber, ByteView)>& show) const {
  const std::size_t size = geometry_.page_size;
  const std::size_t per_stretch = std::max<std::size_t>(1, kStretchSize / size);
  PageBytes stretch;
  for (std::uint64_t from = first; from <= last; ++from) {
    if (!wanted(static_cast<PageNumber>(from))) continue;
    std::uint64_t count = 1;
    while (count < per_stretch && from + count <= last &&
           wanted(static_cast<PageNumber>(from + count))) {
      ++count;
    }
    stretch.resize(count * size);
    database_.Read((from - 1) * size, stretch);
    bytes_read_ += stretch.size();
    for (std::uint64_t number = from; number < from + count; ++number) {
      show(static_cast<PageNumber>(number),
           ByteView(stretch).subspan((number - from) * size, geometry_.usable_size));
    }
    from += count - 1;
  }
}

}  // namespace tilegrove
