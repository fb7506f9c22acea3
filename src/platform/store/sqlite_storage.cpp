#include "platform/store/sqlite_storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/damaged_store.h"
#include "platform/store/sqlite_database.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// The write-ahead log holds the newest commits.
constexpr const char* kLogSuffix = "-wal";

// SQLite takes a database that is missing or shorter than two bytes for a new one and discards its
// log, and takes one whose header names an unknown version for read-only.
bool HasDamageThatSqliteOverlooks(const fs::path& file) {
  constexpr int kWriteVersionOffset = 18;
  constexpr int kNewestWriteVersion = 2;
  const std::optional<std::uintmax_t> size = SizeOf(file);
  if (size == 0U) return SizeOf(WithSuffix(file, kLogSuffix)) > 0U;
  return size == 1U || std::ifstream(file).seekg(kWriteVersionOffset).get() > kNewestWriteVersion;
}

// As SQLite resolves the path to a store: name by name, following every link on the way, in a
// folder or at the end, also one to a missing file, through at most this many links in all.
constexpr int kMostLinks = 201;

// Where SQLite keeps the store and the files beside it; empty where SQLite cannot open it.
std::optional<fs::path> WhereSqliteKeeps(const fs::path& file) {
  std::string path;
  if (file.is_relative()) {
    std::error_code error;
    path = fs::current_path(error).string();
    if (error) return std::nullopt;
  }
  std::vector<std::string> ahead;  // The names still to come, the next one last.
  const auto add = [&](const fs::path& names) {
    std::vector<std::string> parts;
    for (const fs::path& name : names.relative_path()) parts.push_back(name.string());
    ahead.insert(ahead.end(), parts.rbegin(), parts.rend());
  };
  add(file);
  int links = 0;
  while (!ahead.empty()) {
    const std::string name = std::move(ahead.back());
    ahead.pop_back();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      path.resize(std::min(path.size(), path.rfind('/')));
      continue;
    }
    std::string next = path;
    next += '/';
    next += name;
    struct stat status {};
    if (lstat(next.c_str(), &status) != 0) {
      if (errno != ENOENT) return std::nullopt;
    } else if (S_ISLNK(status.st_mode)) {
      std::error_code error;
      const fs::path target = fs::read_symlink(next, error);
      if (error || target.empty() || ++links > kMostLinks) return std::nullopt;
      if (target.is_absolute()) path.clear();
      add(target);
      continue;
    }
    path = next;
  }
  return path.empty() ? fs::path("/") : fs::path(path);
}

std::string CountOf(std::size_t values) {
  return std::to_string(values) + (values == 1 ? " value" : " values");
}

}  // namespace

SqliteStorage::SqliteStorage(const fs::path& file, Log warn, FileStepHook steps)
    : folder_(file.parent_path()), warn_(std::move(warn)), steps_(std::move(steps)) {
  const std::optional<fs::path> kept = WhereSqliteKeeps(file);
  file_ = kept.value_or(file);
  out_of_reach_ = !kept;
}

SqliteStorage::~SqliteStorage() = default;

std::optional<PreferenceMap> SqliteStorage::Load() {
  if (out_of_reach_) return LeaveAlone("the links on its way lead too far, or cannot be read");
  const StoreLook look = LookAtStore(file_);
  if (!look.not_a_file.empty()) return LeaveAlone(look.not_a_file + " is not a regular file");
  DamagedStore damaged(file_, folder_, steps_);
  if (damaged.WasBegun(look)) return SetAside(damaged, "its recovery was cut short");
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
    if (error.IsDamage()) return SetAside(damaged, error.what());
    return LoadUnwritable(damaged, error.what(), error.IsLock());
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

std::optional<PreferenceMap> SqliteStorage::LoadUnwritable(DamagedStore& damaged,
                                                           const std::string& reason, bool locked) {
  try {
    PreferenceMap values;
    if (StateOf(file_) != NameState::kFree) values = Database::ForReadingOnly(file_).ReadAll();
    WarnUnwritable(reason);
    return values;
  } catch (const SqliteError& error) {
    // What another program is in the middle of writing can look damaged, or need its journal.
    if (locked) return LeaveAlone(reason);
    return error.IsDamage() ? SetAside(damaged, error.what()) : LeaveAlone(error.what());
  }
}

std::optional<PreferenceMap> SqliteStorage::SetAside(DamagedStore& damaged,
                                                     const std::string& reason) {
  DamagedStore::Outcome outcome = damaged.Recover();
  const std::size_t count = outcome.values.size();
  const std::string goes_on =
      "this run " +
      (count == 0 ? "starts fresh"
                  : "goes on from the " + CountOf(count) + " that could still be read from it") +
      " and saves nothing to it";
  left_for_next_launch_ = !outcome.trouble.empty();
  if (outcome.kept.empty()) {
    warn_(file_.string() + " cannot be read (" + reason + ") nor set aside (" + outcome.trouble +
          "); it is left as it is for the next launch, and " + goes_on);
  } else if (left_for_next_launch_) {
    warn_(file_.string() + " cannot be read (" + reason + "); it is being set aside as " +
          outcome.kept.string() + ", which the next launch finishes (" + outcome.trouble +
          "), and " + goes_on);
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
