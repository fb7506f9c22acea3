// The few calls into SQLite that the stores make, with its errors as exceptions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/store/preferences.h"

namespace tilegrove {

class SqliteError : public std::runtime_error {
 public:
  explicit SqliteError(int code) : std::runtime_error(sqlite3_errstr(code)), code_(code) {}

  bool IsLock() const { return code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED; }
  // A plain error can only mean a table of another layout.
  bool IsDamage() const {
    return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB || code_ == SQLITE_ERROR;
  }

 private:
  int code_;
};

// Throws `SqliteError` for anything but success, a row or the end of the rows.
int Check(int code);

class Statement {
 public:
  Statement(sqlite3* database, const char* sql);

  // False at the end of the rows.
  bool NextRow() { return Check(sqlite3_step(handle_.get())) == SQLITE_ROW; }

  // In UTF-8, whatever the store's own encoding.
  std::string Text(int column);
  std::int64_t Number(int column) { return sqlite3_column_int64(handle_.get(), column); }
  PreferenceValue Value(int column);

  void RunWith(const std::string& key, const PreferenceValue& value);

 private:
  void BindText(int index, const std::string& text);

  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> handle_{nullptr, sqlite3_finalize};
};

// Closing it rolls back whatever a failure left half done.
class Database {
 public:
  // Neither changes the file before it has been read: see `UseLog`.
  static Database ForWriting(const std::filesystem::path& file);
  // Takes no lock and writes no byte anywhere, so that neither another program nor a full or
  // read-only disk stands in its way. A journal that would have to be played back makes it fail.
  static Database ForReadingOnly(const std::filesystem::path& file);
  // A file of this game's that nothing else reads before it is finished. It keeps no journal, so
  // that it takes no more room than its values.
  static Database ForBuilding(const std::filesystem::path& file);
  // Whatever a store's files say, for a copy of them in which SQLite may play back a journal.
  static Database ForReadingCopy(const std::filesystem::path& file);

  // Puts the store in the write-ahead mode and makes its table, where it has none.
  void UseLog();
  PreferenceMap ReadAll();
  void Write(const PreferenceChanges& changes);
  // Written by a store built from nothing once all its values are, so that one cut short by a
  // kill is never taken for whole.
  void MarkBuiltWhole();
  bool IsBuiltWhole();
  // Off until the store has proved sound, so that a damaged one is kept just as it was found.
  void MergeLogOnClose(bool merge);
  void Execute(const char* sql);

  sqlite3* handle() const { return handle_.get(); }

 private:
  Database(const std::string& uri, int access);

  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> handle_{nullptr, sqlite3_close};
};

}  // namespace tilegrove
