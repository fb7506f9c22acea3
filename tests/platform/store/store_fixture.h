// What the store's tests share: the bytes of files, another program with the store open, and a
// full disk.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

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

#include "driver/temporary_directory.h"
#include "platform/store/preferences.h"
#include "platform/store/sqlite_storage.h"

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

// Plays a long game into a new store: a value for each of `keys` challenges, and then `saves` saves
// of the coins and of three challenges picked at random, so that the rowids are far apart and in no
// order of the keys. Gives the bytes of the store as it stood after each of the saves in `seen`,
// counted from 1, with the log merged into it.
inline std::map<int, std::string> PlayLongGame(const std::filesystem::path& file, int keys,
                                               int saves, unsigned seed,
                                               const std::set<int>& seen = {}) {
  std::filesystem::create_directories(file.parent_path());
  const Log ignore = [](const std::string& /*line*/) {};
  std::mt19937 random(seed);
  PreferenceMap first;
  for (int key = 0; key < keys; ++key) {
    first["story_progress_p0_l" + std::to_string(key % 10) + "_m" + std::to_string(key) + "_c0"] =
        key % 3 == 0 ? PreferenceValue("True") : PreferenceValue(std::int64_t{key});
  }
  EXPECT_TRUE(SqliteStorage(file, ignore).Save({.written = first}));
  std::vector<std::string> names;
  for (const auto& [key, value] : first) names.push_back(key);
  std::map<int, std::string> stood;
  auto storage = std::make_unique<SqliteStorage>(file, ignore);
  for (int save = 1; save <= saves; ++save) {
    PreferenceMap written{{"coins", std::int64_t{save}}};
    for (int change = 0; change < 3; ++change) {
      written[names[random() % names.size()]] = std::int64_t{save};
    }
    EXPECT_TRUE(storage->Save({.written = written}));
    if (seen.contains(save)) {
      storage = std::make_unique<SqliteStorage>(file, ignore);  // Merges the log on closing.
      stood[save] = Bytes(file);
    }
  }
  return stood;
}

// What SQLite gives of a store when asked for each rowid from 1 to `highest`, where one key at
// several rowids takes the value at the highest, read from a copy as the game reads rows: a key
// that is no text is the empty text, and a value of another type is the empty state.
inline PreferenceMap ReadableByRowid(const std::filesystem::path& file, std::int64_t highest) {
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
  sqlite3_prepare_v2(opened, "SELECT key, value FROM preferences WHERE rowid = ?", -1, &row,
                     nullptr);
  const auto text = [&](int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return bytes == nullptr ? std::string()
                            : std::string(bytes, bytes + sqlite3_column_bytes(row, column));
  };
  PreferenceMap values;
  for (std::int64_t rowid = 1; row != nullptr && rowid <= highest; ++rowid) {
    sqlite3_reset(row);
    sqlite3_bind_int64(row, 1, rowid);
    if (sqlite3_step(row) != SQLITE_ROW) continue;
    PreferenceValue& value = values[text(0)];
    value = std::monostate{};
    if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) value = sqlite3_column_int64(row, 1);
    if (sqlite3_column_type(row, 1) == SQLITE_TEXT) value = text(1);
  }
  sqlite3_finalize(row);
  sqlite3_close(opened);
  return values;
}

}  // namespace tilegrove
