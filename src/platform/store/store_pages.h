// A store's pages as SQLite reads them, straight from the bytes of its files, so that no damage
// stops the reading: each page from the log where the log holds a committed version of it, and from
// the database file otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <unordered_map>

namespace tilegrove {

using PageNumber = std::uint32_t;
using ByteView = std::span<const std::uint8_t>;

enum class TextEncoding { kUtf8, kUtf16Little, kUtf16Big };

// Reads a whole file. One that is missing reads as empty; `error` says why another could not be.
std::string ReadFile(const std::filesystem::path& file, std::error_code& error);

class StorePages {
 public:
  // The bytes of the database file and of its log, which may be empty.
  StorePages(std::string database, std::string log);

  // As of the last commit; pages past the end of the files read as zeros.
  PageNumber count() const { return count_; }
  // Of each page, less the bytes that it keeps for extensions.
  std::size_t usable_size() const { return usable_size_; }
  // Where the header can no longer say, the texts have to show.
  std::optional<TextEncoding> encoding() const { return encoding_; }
  // The first page, with the header of the database.
  ByteView header() const { return Page(1); }
  // The usable bytes of a page from 1 to `count()`; any other is empty.
  ByteView Page(PageNumber number) const;

 private:
  void ReadLog();
  void Measure();

  std::string database_;
  std::string log_;
  std::string zeros_;
  std::size_t page_size_ = 0;
  std::size_t usable_size_ = 0;
  PageNumber count_ = 0;
  std::optional<TextEncoding> encoding_;
  // Where the newest committed version of each page in the log begins.
  std::unordered_map<PageNumber, std::size_t> in_log_;
  PageNumber committed_count_ = 0;  // The database's size at the log's last commit, or 0.
};

}  // namespace tilegrove
