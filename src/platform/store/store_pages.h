// A store's pages as SQLite reads them, straight from the bytes of its files, so that no damage
// stops the reading: each page from the log where the log holds a committed version of it, and from
// the database file otherwise. The size of the pages is the log's, or the first page's header's
// where the first page read at that size bears it out, or else the size that most pages bear out;
// the bytes of each page that the store uses are as many as its cells show. The files are read a
// piece at a time, only where they hold bytes, whatever length they claim.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/store/byte_reader.h"
#include "platform/store/tree_page.h"

namespace tilegrove {

using PageBytes = std::vector<std::uint8_t>;

enum class TextEncoding { kUtf8, kUtf16Little, kUtf16Big };

// A regular file, open for reading a piece at a time.
class OpenFile {
 public:
  // A missing file opens as empty; `error` says why another could not be opened.
  OpenFile(const std::filesystem::path& file, std::error_code& error);
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&&) = delete;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  std::uint64_t size() const { return size_; }
  // As many bytes as fit from `at` on; what lies past the end, or cannot be read, reads as zeros.
  void Read(std::uint64_t at, std::span<std::uint8_t> into) const;
  // The first stretch at or after `from` that holds bytes, where the file system can tell holes
  // from them: [begin, end). Empty past the last.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> DataFrom(std::uint64_t from) const;

 private:
  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};

// How a store's pages are laid out.
struct PageGeometry {
  std::size_t page_size = 0;
  std::size_t usable_size = 0;  // Of each page, less the bytes that it keeps for extensions.
};

class StorePages {
 public:
  // The database file and the log beside it. Empty, with `error` set, where either is there but
  // cannot be read.
  static std::optional<StorePages> Open(const std::filesystem::path& database,
                                        std::error_code& error);

  // As the file system gives it, holes and all.
  std::uint64_t database_size() const { return database_.size(); }
  std::size_t usable_size() const { return geometry_.usable_size; }
  // Where the header can no longer say, the texts have to show.
  std::optional<TextEncoding> encoding() const { return encoding_; }
  // The highest page that holds bytes: none above it can be one of the store's.
  PageNumber last() const { return last_; }
  // How many pages the store has: as many as the log's last commit counts, where the file was cut
  // short of them, or else up to the last. Those past the last read as zeros.
  PageNumber count() const { return std::max(last_, committed_count_); }
  // The usable bytes of a page, as of the last commit, zeros where it holds none, as past the
  // last. Empty for a number that can be no page of the store.
  PageBytes Page(PageNumber number) const;
  // Every page that holds bytes, in order, as `Page` gives it: those for which `wanted` holds are
  // shown to `visit`.
  void ForEachPage(const std::function<bool(PageNumber)>& wanted,
                   const std::function<void(PageNumber, ByteView)>& visit) const;
  // The number of every page that holds bytes, once each, in no order, without reading any.
  void ForEachPageHeld(const std::function<void(PageNumber)>& visit) const;

  // Pages given by `Page` or shown by `ForEachPage`, and the bytes read for them and for finding
  // their geometry.
  std::uint64_t pages_read() const { return pages_read_; }
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  StorePages(OpenFile database, OpenFile log);

  // The log counts as far as its last commit among the frames that follow on from each other.
  void ReadLog();
  // Up to a sample's worth of the log's pages.
  void SampleLog(const std::function<void(PageNumber, ByteView)>& show) const;
  void FindLast();
  void ForEachStretch(
      const std::function<void(std::uint64_t first, std::uint64_t last)>& visit) const;
  void ReadStretches(std::uint64_t first, std::uint64_t last,
                     const std::function<bool(PageNumber)>& wanted,
                     const std::function<void(PageNumber, ByteView)>& show) const;
  // The first page as the last commit left it, or as much of it as there is.
  PageBytes FirstPage(std::size_t size) const;

  OpenFile database_;
  OpenFile log_;
  PageGeometry geometry_;
  std::optional<TextEncoding> encoding_;
  std::size_t log_page_size_ = 0;  // Of the log's frames, where it holds a commit.
  // Where the newest committed version of each page in the log begins.
  std::unordered_map<PageNumber, std::uint64_t> in_log_;
  PageNumber committed_count_ = 0;  // The database's size at the log's last commit, or 0.
  PageNumber last_ = 0;
  // Counted by reads that change nothing else.
  mutable std::uint64_t pages_read_ = 0;
  mutable std::uint64_t bytes_read_ = 0;
};

}  // namespace tilegrove
