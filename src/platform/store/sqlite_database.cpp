#include "platform/store/sqlite_database.h"

#include <string>
#include <string_view>

#include "platform/store/file_steps.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// The number that a store built from nothing keeps in the header's field for its user.
constexpr int kBuiltWhole = 1;

// Some builds of SQLite leave what is deleted in the file. Rowids start again at 1 after "Erase
// progress", so an erased value that a damaged store gave back could pass for a newer one.
constexpr const char* kLeaveNothingDeleted = "PRAGMA secure_delete=ON";

constexpr const char* kMakeTable =
    "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value)";

// Escapes each byte, so that a `?`, `#` or `%` in a path cannot pass for a part of the URI: `/` is
// byte 47, 2 * 16 + 15, and becomes `%2f`.
std::string UriOf(const fs::path& file) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string uri = "file:";
  for (const char letter : file.native()) {
    const auto byte = static_cast<unsigned char>(letter);
    uri += {'%', kHexDigits[byte / kHexDigits.size()], kHexDigits[byte % kHexDigits.size()]};
  }
  return uri;
}

bool HasSideFile(const fs::path& file) {
  return StateOf(WithSuffix(file, "-wal")) != NameState::kFree ||
         StateOf(WithSuffix(file, "-journal")) != NameState::kFree;
}

}  // namespace

int Check(int code) {
  if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) throw SqliteError(code);
  return code;
}

Statement::Statement(sqlite3* database, const char* sql) {
  sqlite3_stmt* prepared = nullptr;
  Check(sqlite3_prepare_v2(database, sql, -1, &prepared, nullptr));
  handle_.reset(prepared);
}

std::string Statement::Text(int column) {
  // Has to come before the byte count, since it may convert the value to UTF-8 and so change its
  // length. A NULL gives a null pointer and a length of 0, hence an empty string.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(handle_.get(), column));
  return {bytes, bytes + sqlite3_column_bytes(handle_.get(), column)};
}

PreferenceValue Statement::Value(int column) {
  switch (sqlite3_column_type(handle_.get(), column)) {
    case SQLITE_INTEGER:
      return Number(column);
    case SQLITE_TEXT:
      return Text(column);
    default:
      return std::monostate{};
  }
}

void Statement::RunWith(const std::string& key, const PreferenceValue& value) {
  BindText(1, key);
  if (const auto* text = std::get_if<std::string>(&value)) {
    BindText(2, *text);
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    Check(sqlite3_bind_int64(handle_.get(), 2, *number));
  } else {
    // A value of another type, from a damaged store, loads again as what it was taken for.
    Check(sqlite3_bind_null(handle_.get(), 2));
  }
  NextRow();
  // Without the reset, SQLite refuses to bind the next row's values to this statement.
  Check(sqlite3_reset(handle_.get()));
}

void Statement::BindText(int index, const std::string& text) {
  // SQLite keeps only the pointer, so the text has to stay alive and unchanged until the statement
  // has run.
  Check(sqlite3_bind_text64(handle_.get(), index, text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8));
}

Database Database::ForWriting(const fs::path& file) {
  Database database(UriOf(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // Going on would leave side files that stay read-only when the store no longer is.
  if (sqlite3_db_readonly(database.handle_.get(), "main") == 1) throw SqliteError(SQLITE_READONLY);
  database.Execute("PRAGMA synchronous=FULL");
  database.Execute(kLeaveNothingDeleted);
  return database;
}

Database Database::ForReadingOnly(const fs::path& file) {
  // An immutable database is read without its side files, which would lose commits still in the
  // log; with one present, the file is opened without locks instead.
  Database database(UriOf(file) + (HasSideFile(file) ? "?vfs=unix-none" : "?immutable=1"),
                    SQLITE_OPEN_READONLY);
  database.Execute("PRAGMA locking_mode=EXCLUSIVE");  // Keeps the log's index in memory.
  return database;
}

Database Database::ForBuilding(const fs::path& file) {
  Database database(UriOf(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
  database.Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL");
  database.Execute(kLeaveNothingDeleted);
  database.Execute(kMakeTable);
  return database;
}

Database Database::ForReadingCopy(const fs::path& file) {
  Database database(UriOf(file), SQLITE_OPEN_READWRITE);
  database.Execute("PRAGMA locking_mode=EXCLUSIVE");  // Keeps the log's index in memory.
  return database;
}

void Database::UseLog() {
  Execute("PRAGMA journal_mode=WAL");
  Execute(kMakeTable);
}

PreferenceMap Database::ReadAll() {
  Statement check(handle_.get(), "PRAGMA integrity_check");
  if (!check.NextRow() || check.Text(0) != "ok") throw SqliteError(SQLITE_CORRUPT);
  PreferenceMap values;
  // A store without the table gives no row here and loads as empty; selecting from it would raise
  // a plain error, which counts as damage.
  if (Statement(handle_.get(), "PRAGMA table_info(preferences)").NextRow()) {
    Statement select(handle_.get(), "SELECT key, value FROM preferences");
    while (select.NextRow()) values[select.Text(0)] = select.Value(1);
  }
  return values;
}

void Database::Write(const PreferenceChanges& changes) {
  // Takes the write lock at once, so that a store locked by another program fails before anything
  // changes.
  Execute("BEGIN IMMEDIATE");
  // Comes before the inserts, so that values written along with an erase survive it.
  if (changes.erase_all_first) Execute("DELETE FROM preferences");
  Statement insert(handle_.get(), "INSERT OR REPLACE INTO preferences(key, value) VALUES(?, ?)");
  for (const auto& [key, value] : changes.written) insert.RunWith(key, value);
  Execute("COMMIT");
  MergeLogOnClose(true);
}

void Database::MarkBuiltWhole() {
  Execute(("PRAGMA user_version = " + std::to_string(kBuiltWhole)).c_str());
}

bool Database::IsBuiltWhole() {
  Statement version(handle_.get(), "PRAGMA user_version");
  // SQLite starts this field at 0, so a store that was never marked gives false.
  return version.NextRow() && version.Number(0) == kBuiltWhole;
}

void Database::MergeLogOnClose(bool merge) {
  Check(sqlite3_db_config(handle_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, merge ? 0 : 1, nullptr));
}

void Database::Execute(const char* sql) {
  Check(sqlite3_exec(handle_.get(), sql, nullptr, nullptr, nullptr));
}

Database::Database(const std::string& uri, int access) {
  sqlite3* opened = nullptr;
  const int code = sqlite3_open_v2(uri.c_str(), &opened, access | SQLITE_OPEN_URI, nullptr);
  // SQLite can hand out a connection even when opening fails; owning it before the check lets it
  // be closed when that throws.
  handle_.reset(opened);
  Check(code);
  MergeLogOnClose(false);
}

}  // namespace tilegrove
