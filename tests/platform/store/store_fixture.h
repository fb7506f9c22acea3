// What the store's tests share: the bytes of files, another program with the store open, and a
// full disk.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/long_game.h"
#include "driver/temporary_directory.h"
#include "platform/store/preferences.h"
#include "platform/store/row_rescue.h"
#include "platform/store/sqlite_storage.h"
#include "platform/store/store_pages.h"

namespace tilegrove {

using Strings = std::vector<std::string>;

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kWriteVersionAt = 18;
constexpr std::size_t kFirstFreePageAt = 32;

inline std::string Bytes(const std::filesystem::path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return bytes.str();
}

inline void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Another program that has the store open.
class Visitor {
 public:
  explicit Visitor(const std::filesystem::path& file) {
    sqlite3* opened = nullptr;
    sqlite3_open(file.c_str(), &opened);
    handle_.reset(opened);
  }

  // The first column of every row.
  std::vector<std::string> Run(const std::string& sql) {
    std::vector<std::string> rows;
    const auto add_row = [](void* to, int /*count*/, char** columns, char** /*names*/) {
      static_cast<std::vector<std::string>*>(to)->emplace_back(columns[0]);
      return 0;
    };
    EXPECT_EQ(sqlite3_exec(handle_.get(), sql.c_str(), add_row, &rows, nullptr), SQLITE_OK) << sql;
    return rows;
  }

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> handle_{nullptr, sqlite3_close};
};

// No file anywhere grows past the room that is left while it lives.
class FullDisk {
 public:
  explicit FullDisk(rlim_t room = 0) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &usual_);
    const rlimit limit{room, usual_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &usual_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  sighandler_t handler_;
  rlimit usual_{};
};

// Names another usual temporary folder while it lives.
class TemporaryFolderSetting {
 public:
  TemporaryFolderSetting() {
    const char* const usual = getenv("TMPDIR");
    if (usual != nullptr) usual_ = usual;
  }
  TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
  TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;
  ~TemporaryFolderSetting() { usual_ ? setenv("TMPDIR", usual_->c_str(), 1) : unsetenv("TMPDIR"); }

  void Set(const std::filesystem::path& folder) { setenv("TMPDIR", folder.c_str(), 1); }

 private:
  std::optional<std::string> usual_;
};

// What the game loads of a store, with nothing said of its trouble.
inline std::optional<PreferenceMap> LoadQuietly(const std::filesystem::path& file) {
  return SqliteStorage(file, [](const std::string& /*line*/) {}).Load();
}

// What the rescue of a damaged store gives, and how many bytes of its files it read.
inline std::pair<RescuedRows, std::uint64_t> RescueCounted(const std::filesystem::path& file) {
  std::error_code error;
  const std::optional<StorePages> pages = StorePages::Open(file, error);
  EXPECT_TRUE(pages) << error.message();
  if (!pages) return {};
  RescuedRows rescued = RescueRows(*pages);
  return {std::move(rescued), pages->bytes_read()};
}

// The keys on each leaf of the store's table, in the order of the leaves, as SQLite reads them.
inline std::vector<Strings> KeysOnLeaves(const std::filesystem::path& file) {
  Visitor store(file);
  const Strings keys = store.Run("SELECT key FROM preferences ORDER BY rowid");
  std::vector<Strings> leaves;
  auto next = keys.begin();
  for (const std::string& cells : store.Run("SELECT ncell FROM dbstat WHERE name = 'preferences' "
                                            "AND pagetype = 'leaf' ORDER BY path")) {
    const auto end = next + std::stoi(cells);
    leaves.emplace_back(next, end);
    next = end;
  }
  return leaves;
}

// The pages of the store's table that hold its rows, in the order of their rows.
inline std::vector<int> LeavesOf(const std::filesystem::path& file) {
  std::vector<int> pages;
  for (const std::string& page :
       Visitor(file).Run("SELECT pageno FROM dbstat WHERE name = 'preferences' AND pagetype = "
                         "'leaf' ORDER BY path")) {
    pages.push_back(std::stoi(page));
  }
  return pages;
}

// What SQLite gives of a store, read from a copy as the game reads rows: a key that is no text is
// the empty text, and a value of another type is the empty state. Where one key is at several
// rowids, the value at the highest counts. With `highest`, each rowid from 1 to it is asked for;
// without, the table is read from end to end.
inline PreferenceMap ReadBySqlite(const std::filesystem::path& file,
                                  std::optional<std::int64_t> highest) {
  const TemporaryDirectory scratch;
  const std::filesystem::path copy = scratch.path() / "store";
  std::filesystem::copy_file(file, copy);
  for (const char* suffix : {"-wal", "-journal"}) {
    if (std::filesystem::exists(file.string() + suffix)) {
      std::filesystem::copy_file(file.string() + suffix, copy.string() + suffix);
    }
  }
  sqlite3* opened = nullptr;
  sqlite3_open(copy.c_str(), &opened);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(opened,
                     highest ? "SELECT key, value FROM preferences WHERE rowid = ?"
                             : "SELECT key, value FROM preferences ORDER BY rowid",
                     -1, &row, nullptr);
  const auto text = [&](int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return bytes == nullptr ? std::string()
                            : std::string(bytes, bytes + sqlite3_column_bytes(row, column));
  };
  PreferenceMap values;
  const auto take = [&] {
    PreferenceValue& value = values[text(0)];
    value = std::monostate{};
    if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) value = sqlite3_column_int64(row, 1);
    if (sqlite3_column_type(row, 1) == SQLITE_TEXT) value = text(1);
  };
  for (std::int64_t rowid = 1; row != nullptr && highest && rowid <= *highest; ++rowid) {
    sqlite3_reset(row);
    sqlite3_bind_int64(row, 1, rowid);
    if (sqlite3_step(row) == SQLITE_ROW) take();
  }
  while (row != nullptr && !highest && sqlite3_step(row) == SQLITE_ROW) take();
  sqlite3_finalize(row);
  sqlite3_close(opened);
  return values;
}

inline PreferenceMap ReadableByRowid(const std::filesystem::path& file, std::int64_t highest) {
  return ReadBySqlite(file, highest);
}

// What `loaded` gives for each key of `keys`: to be held against `keys` where other keys may come
// back too.
inline PreferenceMap ValuesOf(const PreferenceMap& loaded, const PreferenceMap& keys) {
  PreferenceMap values;
  for (const auto& [key, value] : keys) {
    if (loaded.contains(key)) values[key] = loaded.at(key);
  }
  return values;
}

// How `got` differs from `expected`, in numbers, as a map of a thousand values is too long to read.
inline std::string Difference(const PreferenceMap& got, const PreferenceMap& expected) {
  std::size_t lost = 0;
  std::size_t wrong = 0;
  for (const auto& [key, value] : expected) {
    if (!got.contains(key)) {
      ++lost;
    } else if (got.at(key) != value) {
      ++wrong;
    }
  }
  const auto unknown = std::ranges::count_if(
      got, [&](const auto& entry) { return !expected.contains(entry.first); });
  return std::to_string(got.size()) + " values of " + std::to_string(expected.size()) + ": " +
         std::to_string(lost) + " lost, " + std::to_string(wrong) + " wrong, " +
         std::to_string(unknown) + " that it does not hold";
}

// What reading every page of a whole store gives once the leaves `lost` of its table are: all it
// holds but the rows on them. To be asked before the damage.
inline PreferenceMap AllBut(const std::filesystem::path& file, const std::set<int>& lost) {
  PreferenceMap values = ReadBySqlite(file, std::nullopt);
  const std::vector<int> leaves = LeavesOf(file);
  const std::vector<Strings> keys = KeysOnLeaves(file);
  for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
    if (!lost.contains(leaves[leaf])) continue;
    for (const std::string& key : keys[leaf]) values.erase(key);
  }
  return values;
}

}  // namespace tilegrove
