#include "platform/store/sqlite_storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <utility>

#include "platform/store/damaged_store.h"
#include "platform/store/sqlite_database.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// The write-ahead log holds the newest commits.
constexpr const char* kLogSuffix = "-wal";
// SQLite gives up on a path that leads through more links than this.
constexpr int kMostLinks = 100;

struct FileState {
  bool missing = false;
  // Such as a pipe, which would keep the game waiting for a writer, or a folder.
  bool anything_but_a_file = false;
  bool has_another_name = false;
};

FileState StateOfFile(const fs::path& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return {.missing = errno == ENOENT};
  return {.anything_but_a_file = !S_ISREG(status.st_mode), .has_another_name = status.st_nlink > 1};
}

// SQLite takes a database that is missing or shorter than two bytes for a new one and discards its
// log, and takes one whose header names an unknown version for read-only.
bool HasDamageThatSqliteOverlooks(const fs::path& file) {
  constexpr int kWriteVersionOffset = 18;
  constexpr int kNewestWriteVersion = 2;
  const auto size_of = [](const fs::path& path) -> std::optional<std::uintmax_t> {
    std::error_code error;
    const std::uintmax_t size = StateOf(path) == NameState::kFree ? 0 : fs::file_size(path, error);
    return error ? std::nullopt : std::optional(size);
  };
  if (size_of(file) == 0U) return size_of(WithSuffix(file, kLogSuffix)) > 0U;
  return size_of(file) == 1U ||
         std::ifstream(file).seekg(kWriteVersionOffset).get() > kNewestWriteVersion;
}

// SQLite follows links to the file itself, even to one that is missing, and keeps the side files
// beside that.
fs::path WhereSqliteKeeps(const fs::path& file) {
  std::error_code unknown;
  fs::path path = fs::absolute(file, unknown);
  for (int links = 0; !unknown && links < kMostLinks; ++links) {
    const fs::path folder = fs::weakly_canonical(path.parent_path(), unknown);
    if (unknown) break;
    path = folder / path.filename();
    if (fs::symlink_status(path, unknown).type() != fs::file_type::symlink) return path;
    const fs::path target = fs::read_symlink(path, unknown);
    path = target.is_absolute() ? target : folder / target;
  }
  return file;
}

std::string CountOf(std::size_t values) {
  return std::to_string(values) + (values == 1 ? " value" : " values");
}

}  // namespace

SqliteStorage::SqliteStorage(const fs::path& file, Log warn, FileStepHook steps)
    : file_(WhereSqliteKeeps(file)),
      folder_(file.parent_path()),
      warn_(std::move(warn)),
      steps_(std::move(steps)) {}

SqliteStorage::~SqliteStorage() = default;

std::optional<PreferenceMap> SqliteStorage::Load() {
  // A recovery cut short has given a file a second name, or has moved the database away.
  bool may_be_begun = false;
  for (const char* suffix : kStoreSuffixes) {
    const fs::path file = WithSuffix(file_, suffix);
    const FileState state = StateOfFile(file);
    if (state.anything_but_a_file) {
      return LeaveAlone(file.filename().string() + " is not a regular file");
    }
    may_be_begun = may_be_begun || state.has_another_name || (*suffix == '\0' && state.missing);
  }
  if (may_be_begun && DamagedStore(file_, folder_, steps_).WasBegun()) {
    return SetAside("its recovery was cut short");
  }
  try {
    if (HasDamageThatSqliteOverlooks(file_)) throw SqliteError(SQLITE_CORRUPT);
    // Read before anything is written, so that a damaged store is kept as it was found.
    Database& database = Connect(/*read_first=*/true);
    PreferenceMap values = database.ReadAll();
    database.UseLog();
    database.MergeLogOnClose(true);
    return values;
  } catch (const SqliteError& error) {
    database_.reset();
    if (error.IsDamage()) return SetAside(error.what());
    return LoadUnwritable(error.what(), error.IsLock());
  }
}

bool SqliteStorage::Save(const PreferenceChanges& changes) {
  try {
    Connect().Write(changes);
    return true;
  } catch (const SqliteError& error) {
    database_.reset();
    WarnUnwritable(error.what());
    return false;
  }
}

Database& SqliteStorage::Connect(bool read_first) {
  if (!database_) {
    std::error_code reported_by_opening;
    fs::create_directories(file_.parent_path(), reported_by_opening);
    Database database = Database::ForWriting(file_);
    if (!read_first) database.UseLog();
    database_ = std::make_unique<Database>(std::move(database));
  }
  return *database_;
}

std::optional<PreferenceMap> SqliteStorage::LoadUnwritable(const std::string& reason, bool locked) {
  try {
    PreferenceMap values;
    if (StateOf(file_) != NameState::kFree) values = Database::ForReadingOnly(file_).ReadAll();
    WarnUnwritable(reason);
    return values;
  } catch (const SqliteError& error) {
    // What another program is in the middle of writing can look damaged, or need its journal.
    if (locked) return LeaveAlone(reason);
    return error.IsDamage() ? SetAside(error.what()) : LeaveAlone(error.what());
  }
}

std::optional<PreferenceMap> SqliteStorage::SetAside(const std::string& reason) {
  DamagedStore::Outcome outcome = DamagedStore(file_, folder_, steps_).Recover();
  const std::size_t count = outcome.values.size();
  if (outcome.kept.empty()) {
    left_for_next_launch_ = true;
    warn_(file_.string() + " cannot be read (" + reason + ") nor set aside (" + outcome.trouble +
          "); it is left as it is for the next launch, and this run " +
          (count == 0
               ? "starts fresh"
               : "goes on from the " + CountOf(count) + " that could still be read from it") +
          " and saves nothing to it");
  } else {
    warn_(file_.string() + " cannot be read (" + reason + "); it is kept as " +
          outcome.kept.string() +
          (count == 0 ? " and the game starts fresh"
                      : ", and a fresh one starts with the " + CountOf(count) +
                            " that could still be read from it"));
  }
  return std::move(outcome.values);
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
