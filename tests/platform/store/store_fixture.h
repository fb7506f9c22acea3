// What the store's tests share: the bytes of files, another program with the store open, and a
// full disk.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace tilegrove
