#include "platform/store/sqlite_storage.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/system/own_folder.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// The write-ahead log holds the newest commits.
constexpr const char* kLogSuffix = "-wal";
// Another program may keep its changes the old way, with the pages that they replace in here.
constexpr const char* kJournalSuffix = "-journal";
// Every file that SQLite may open for a store, whether to read, to write or to delete. They go
// wherever the database goes, since without them it may hold too little or too much.
constexpr std::array kFileSuffixes = {"", kLogSuffix, "-shm", kJournalSuffix};

fs::path WithSuffix(fs::path file, const std::string& suffix) { return file += suffix; }

bool MayExist(const fs::path& file) {
  std::error_code shown_by_the_type;
  return fs::symlink_status(file, shown_by_the_type).type() != fs::file_type::not_found;
}

// Such as a pipe, which would keep the game waiting for a writer, or a folder.
bool IsAnythingButAFile(const fs::path& file) {
  std::error_code shown_by_the_type;
  const fs::file_status status = fs::status(file, shown_by_the_type);
  return fs::exists(status) && !fs::is_regular_file(status);
}

// SQLite takes a database that is missing or shorter than two bytes for a new one and discards its
// log, and takes one whose header names an unknown version for read-only.
bool HasDamageThatSqliteOverlooks(const fs::path& file) {
  constexpr int kWriteVersionOffset = 18;
  constexpr int kNewestWriteVersion = 2;
  const auto size_of = [](const fs::path& path) -> std::optional<std::uintmax_t> {
    std::error_code error;
    const std::uintmax_t size = MayExist(path) ? fs::file_size(path, error) : 0;
    return error ? std::nullopt : std::optional(size);
  };
  if (size_of(file) == 0U) return size_of(WithSuffix(file, kLogSuffix)) > 0U;
  return size_of(file) == 1U ||
         std::ifstream(file).seekg(kWriteVersionOffset).get() > kNewestWriteVersion;
}

fs::path UnusedNameBeside(const fs::path& file) {
  for (int number = 1;; ++number) {
    fs::path name = WithSuffix(file, ".unreadable-" + std::to_string(number));
    const auto is_taken = [&](const char* suffix) { return MayExist(WithSuffix(name, suffix)); };
    if (std::ranges::none_of(kFileSuffixes, is_taken)) return name;
  }
}

// SQLite follows links to the file itself, and keeps the side files beside that.
fs::path WhereSqliteKeeps(const fs::path& file) {
  std::error_code unknown;
  fs::path real = fs::weakly_canonical(file, unknown);
  return unknown ? file : real;
}

std::string UriOf(const fs::path& file) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string uri = "file:";
  for (const char letter : file.native()) {
    const auto byte = static_cast<unsigned char>(letter);
    uri += {'%', kHexDigits[byte / kHexDigits.size()], kHexDigits[byte % kHexDigits.size()]};
  }
  return uri;
}

// Copies of a store's files, in which SQLite may play back a journal or a log without touching the
// originals. They are gone with this object, or as soon as one fails to copy.
class ScratchCopy {
 public:
  ScratchCopy(const fs::path& file, const fs::path& inside) : folder_(inside) {
    for (const char* suffix : kFileSuffixes) {
      if (MayExist(WithSuffix(file, suffix)))
        fs::copy_file(WithSuffix(file, suffix), WithSuffix(this->file(), suffix));
    }
  }

  fs::path file() const { return folder_.path() / "store"; }

 private:
  OwnFolder folder_;
};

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

int Check(int code) {
  if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) throw SqliteError(code);
  return code;
}

class Statement {
 public:
  Statement(sqlite3* database, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    Check(sqlite3_prepare_v2(database, sql, -1, &prepared, nullptr));
    handle_.reset(prepared);
  }

  bool NextRow() { return Check(sqlite3_step(handle_.get())) == SQLITE_ROW; }

  // In UTF-8, whatever the store's own encoding.
  std::string Text(int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(handle_.get(), column));
    return {bytes, bytes + sqlite3_column_bytes(handle_.get(), column)};
  }

  std::int64_t Number(int column) { return sqlite3_column_int64(handle_.get(), column); }

  PreferenceValue Value(int column) {
    switch (sqlite3_column_type(handle_.get(), column)) {
      case SQLITE_INTEGER:
        return Number(column);
      case SQLITE_TEXT:
        return Text(column);
      default:
        return std::monostate{};
    }
  }

  // With `number` as its one parameter. What a failure of the run before said was thrown then.
  void RunAgainWith(std::int64_t number) {
    sqlite3_reset(handle_.get());
    Check(sqlite3_bind_int64(handle_.get(), 1, number));
  }

  void RunWith(const std::string& key, const PreferenceValue& value) {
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
    Check(sqlite3_reset(handle_.get()));
  }

 private:
  void BindText(int index, const std::string& text) {
    Check(sqlite3_bind_text64(handle_.get(), index, text.data(), text.size(), SQLITE_STATIC,
                              SQLITE_UTF8));
  }

  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> handle_{nullptr, sqlite3_finalize};
};

}  // namespace

// Closing it rolls back whatever a failure left half done.
class SqliteStorage::Database {
 public:
  static Database ForWriting(const fs::path& file) {
    Database database(UriOf(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Going on would leave side files that stay read-only when the store no longer is.
    if (sqlite3_db_readonly(database.handle_.get(), "main") == 1)
      throw SqliteError(SQLITE_READONLY);
    database.Execute(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value)");
    return database;
  }

  // Takes no lock and writes no byte anywhere, so that neither another program nor a full or
  // read-only disk stands in its way. A journal that would have to be played back makes it fail.
  static Database ForReadingOnly(const fs::path& file) {
    const bool has_side_file =
        MayExist(WithSuffix(file, kLogSuffix)) || MayExist(WithSuffix(file, kJournalSuffix));
    Database database(UriOf(file) + (has_side_file ? "?vfs=unix-none" : "?immutable=1"),
                      SQLITE_OPEN_READONLY);
    database.Execute("PRAGMA locking_mode=EXCLUSIVE");  // Keeps the log's index in memory.
    return database;
  }

  // Whatever SQLite still gives of a damaged store. A page that cannot be read ends a walk through
  // the table or through the index of keys, so each is walked from both ends, and then every row
  // that a walk came to is read on its own. The copy is made in `scratch_folder`.
  static PreferenceMap Recover(const fs::path& file, const fs::path& scratch_folder) {
    PreferenceMap values;
    try {
      const ScratchCopy copy(file, scratch_folder);
      Database database(UriOf(copy.file()), SQLITE_OPEN_READWRITE);
      database.Execute("PRAGMA locking_mode=EXCLUSIVE");  // Keeps the log's index in memory.
      std::set<std::int64_t> rows;
      for (const char* walk : {"NOT INDEXED ORDER BY rowid", "NOT INDEXED ORDER BY rowid DESC",
                               "INDEXED BY sqlite_autoindex_preferences_1 ORDER BY key",
                               "INDEXED BY sqlite_autoindex_preferences_1 ORDER BY key DESC"}) {
        database.UntilFailure(std::string("SELECT rowid FROM preferences ") + walk,
                              [&](Statement& row) { rows.insert(row.Number(0)); });
      }
      Statement by_row(database.handle_.get(),
                       "SELECT key, value FROM preferences WHERE rowid = ?");
      for (const std::int64_t row : rows) {
        try {
          by_row.RunAgainWith(row);
          if (by_row.NextRow()) values[by_row.Text(0)] = by_row.Value(1);
        } catch (const SqliteError&) {
        }
      }
    } catch (const SqliteError&) {
    } catch (const fs::filesystem_error&) {
    }
    return values;
  }

  PreferenceMap ReadAll() {
    Statement check(handle_.get(), "PRAGMA integrity_check");
    if (!check.NextRow() || check.Text(0) != "ok") throw SqliteError(SQLITE_CORRUPT);
    PreferenceMap values;
    if (Statement(handle_.get(), "PRAGMA table_info(preferences)").NextRow()) {
      Statement select(handle_.get(), "SELECT key, value FROM preferences");
      while (select.NextRow()) values[select.Text(0)] = select.Value(1);
    }
    return values;
  }

  void Write(const PreferenceChanges& changes) {
    Execute("BEGIN IMMEDIATE");
    if (changes.erase_all_first) Execute("DELETE FROM preferences");
    Statement insert(handle_.get(), "INSERT OR REPLACE INTO preferences(key, value) VALUES(?, ?)");
    for (const auto& [key, value] : changes.written) insert.RunWith(key, value);
    Execute("COMMIT");
    MergeLogOnClose(true);
  }

  void MergeLogOnClose(bool merge) {
    Check(
        sqlite3_db_config(handle_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, merge ? 0 : 1, nullptr));
  }

 private:
  Database(const std::string& uri, int access) {
    sqlite3* opened = nullptr;
    const int code = sqlite3_open_v2(uri.c_str(), &opened, access | SQLITE_OPEN_URI, nullptr);
    handle_.reset(opened);
    Check(code);
    MergeLogOnClose(false);  // A store that proves damaged is kept just as it was found.
  }

  void Execute(const char* sql) {
    Check(sqlite3_exec(handle_.get(), sql, nullptr, nullptr, nullptr));
  }

  // Calls `read` with each row that the query gives, until one cannot be read.
  void UntilFailure(const std::string& sql, const std::function<void(Statement&)>& read) {
    try {
      Statement rows(handle_.get(), sql.c_str());
      while (rows.NextRow()) read(rows);
    } catch (const SqliteError&) {
    }
  }

  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> handle_{nullptr, sqlite3_close};
};

SqliteStorage::SqliteStorage(const fs::path& file, Log warn)
    : file_(WhereSqliteKeeps(file)), folder_(file.parent_path()), warn_(std::move(warn)) {}

SqliteStorage::~SqliteStorage() = default;

std::optional<PreferenceMap> SqliteStorage::Load() {
  for (const char* suffix : kFileSuffixes) {
    const fs::path file = WithSuffix(file_, suffix);
    if (IsAnythingButAFile(file))
      return LeaveAlone(file.filename().string() + " is not a regular file");
  }
  try {
    if (HasDamageThatSqliteOverlooks(file_)) throw SqliteError(SQLITE_CORRUPT);
    PreferenceMap values = Connect().ReadAll();
    database_->MergeLogOnClose(true);
    return values;
  } catch (const SqliteError& error) {
    database_.reset();
    if (error.IsDamage()) return MoveAside(error.what());
    return LoadUnwritable(error.what(), error.IsLock());
  }
}

bool SqliteStorage::Save(const PreferenceChanges& changes) {
  try {
    PreferenceChanges all = changes;
    if (!changes.erase_all_first) all.written.insert(recovered_.begin(), recovered_.end());
    Connect().Write(all);
    recovered_.clear();
    return true;
  } catch (const SqliteError& error) {
    database_.reset();
    WarnUnwritable(error.what());
    return false;
  }
}

SqliteStorage::Database& SqliteStorage::Connect() {
  if (!database_) {
    std::error_code reported_by_opening;
    fs::create_directories(file_.parent_path(), reported_by_opening);
    database_ = std::make_unique<Database>(Database::ForWriting(file_));
  }
  return *database_;
}

std::optional<PreferenceMap> SqliteStorage::LoadUnwritable(const std::string& reason, bool locked) {
  try {
    PreferenceMap values;
    if (MayExist(file_)) values = Database::ForReadingOnly(file_).ReadAll();
    WarnUnwritable(reason);
    return values;
  } catch (const SqliteError& error) {
    // What another program is in the middle of writing can look damaged, or need its journal.
    if (locked) return LeaveAlone(reason);
    return error.IsDamage() ? MoveAside(error.what()) : LeaveAlone(error.what());
  }
}

std::optional<PreferenceMap> SqliteStorage::MoveAside(const std::string& reason) {
  const fs::path aside = UnusedNameBeside(file_);
  std::vector<const char*> moved;
  for (const char* suffix : kFileSuffixes) {
    if (!MayExist(WithSuffix(file_, suffix))) continue;
    std::error_code error;
    fs::rename(WithSuffix(file_, suffix), WithSuffix(aside, suffix), error);
    if (error) {
      // So that the store stays whole where it was.
      for (const char* back : moved) {
        fs::rename(WithSuffix(aside, back), WithSuffix(file_, back), error);
      }
      return LeaveAlone(reason);
    }
    moved.push_back(suffix);
  }
  PreferenceMap values = Database::Recover(aside, folder_);
  const std::string count =
      std::to_string(values.size()) + (values.size() == 1 ? " value" : " values");
  warn_(file_.string() + " cannot be read (" + reason + "); it is kept as " + aside.string() +
        (values.empty()
             ? " and the game starts fresh"
             : ", and a fresh one starts with the " + count + " that could still be read from it"));
  recovered_ = values;
  if (!values.empty()) Save({});
  return values;
}

std::nullopt_t SqliteStorage::LeaveAlone(const std::string& reason) {
  warn_(file_.string() + " cannot be read (" + reason +
        "); it is left as it is, and this run saves nothing to it");
  return std::nullopt;
}

void SqliteStorage::WarnUnwritable(const std::string& reason) {
  if (std::exchange(warned_unwritable_, true)) return;
  warn_(file_.string() + " cannot be written (" + reason +
        "); the game goes on from memory and saves when it can");
}

}  // namespace tilegrove
