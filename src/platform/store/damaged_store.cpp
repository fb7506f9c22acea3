#include "platform/store/damaged_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/store/row_rescue.h"
#include "platform/store/sqlite_database.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// The files that hold values; the index of the log is made again from the log.
constexpr std::array kSuffixesWithValues = {"", "-wal", "-journal"};
constexpr std::array kSideSuffixes = {"-journal", "-wal", "-shm"};

std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code missing;
  const std::uintmax_t size = fs::file_size(file, missing);
  return missing ? 0 : size;
}

// The same for the same store at every launch.
std::string Fingerprint(const std::string& text) {
  std::uint64_t hash = 14695981039346656037U;
  for (const char letter : text) {
    hash = (hash ^ static_cast<unsigned char>(letter)) * 1099511628211U;
  }
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string digits;
  for (int shift = 60; shift >= 0; shift -= 4) digits += kHexDigits[(hash >> shift) & 15U];
  return digits;
}

bool IsOwnFolder(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

fs::path UsualTemporaryFolder() {
  std::error_code none;
  return fs::temp_directory_path(none);
}

}  // namespace

DamagedStore::DamagedStore(fs::path file, fs::path data_folder, FileSteps& steps)
    : file_(std::move(file)),
      data_folder_(std::move(data_folder)),
      steps_(steps),
      fresh_(file_.parent_path() / ("." + file_.filename().string() + ".fresh")),
      copy_prefix_("." + file_.filename().string() + ".copy-"),
      elsewhere_prefix_(".tilegrove-copy-" + Fingerprint(file_.string()) + "-") {}

bool DamagedStore::WasBegun() const {
  const std::optional<KeptName> kept = FindKeptName();
  return kept && kept->begun;
}

DamagedStore::Outcome DamagedStore::Recover() {
  // What a game killed in the middle of this left of its own. Until the fresh store replaces the
  // damaged one, every launch comes here.
  RemoveFresh();
  RemoveCopies(data_folder_, copy_prefix_);
  RemoveCopies(UsualTemporaryFolder(), elsewhere_prefix_);
  bool copy_left = false;
  const auto read_in_place = [&] { return ReadFrom(file_, copy_left).value_or(PreferenceMap{}); };
  std::optional<KeptName> kept = FindKeptName();
  if (!kept) return Leave(read_in_place(), "no name beside it can be had");
  if (kept->begun) {
    // Only the kept name may still have all of the files.
    if (const std::error_code error = LinkAll(*kept))
      return Leave(read_in_place(), error.message());
  }
  std::optional<PreferenceMap> values = ReadFrom(kept->begun ? kept->name : file_, copy_left);
  if (!values) return Leave({}, "there is no room to read it");
  if (copy_left) return Leave(std::move(*values), "its copy cannot be removed");
  if (!values->empty()) {
    if (std::optional<std::string> trouble = BuildFresh(*values)) {
      return Leave(std::move(*values), *trouble);
    }
  }
  while (kept && !kept->begun) {
    const std::error_code error = LinkAll(*kept);
    if (!error) break;
    // Something was put at the name meanwhile.
    if (error != std::errc::file_exists) return Leave(std::move(*values), error.message());
    kept = FindKeptName();
  }
  if (!kept) return Leave(std::move(*values), "no name beside it can be had");
  if (std::optional<std::string> trouble = PutFreshInPlace(*values)) {
    return Leave(std::move(*values), *trouble);
  }
  return {.values = std::move(*values), .kept = kept->name};
}

std::optional<DamagedStore::KeptName> DamagedStore::FindKeptName() const {
  for (std::uint64_t number = 1;; ++number) {
    const fs::path name = WithSuffix(file_, ".unreadable-" + std::to_string(number));
    bool taken = false;
    for (const char* suffix : kStoreSuffixes) {
      const NameState state = StateOf(WithSuffix(name, suffix));
      if (state == NameState::kUnknown) return std::nullopt;
      if (state == NameState::kFree) continue;
      taken = true;
      if (AreOneFile(WithSuffix(file_, suffix), WithSuffix(name, suffix))) {
        return KeptName{.name = name, .begun = true};
      }
    }
    if (!taken) return KeptName{.name = name};
  }
}

std::error_code DamagedStore::LinkAll(const KeptName& kept) {
  std::vector<fs::path> linked;
  for (const char* suffix : kStoreSuffixes) {
    const fs::path file = WithSuffix(file_, suffix);
    const fs::path name = WithSuffix(kept.name, suffix);
    if (StateOf(file) == NameState::kFree || (kept.begun && AreOneFile(file, name))) continue;
    if (const std::error_code error = steps_.Link(file, name)) {
      for (const fs::path& made : linked) steps_.Remove(made);
      return error;
    }
    linked.push_back(name);
  }
  return {};
}

std::optional<PreferenceMap> DamagedStore::ReadFrom(const fs::path& store, bool& copy_left) {
  // SQLite takes a database that is missing or shorter than two bytes for a new one, and would
  // delete its log.
  if (SizeOf(store) < 2) return PreferenceMap{};
  // With no journal to play back, SQLite reads the files where they are and writes nothing.
  if (SizeOf(WithSuffix(store, "-journal")) == 0) {
    try {
      Database database = Database::ForReadingOnly(store);
      database.Execute("PRAGMA schema_version");
      return RescueRows(database);
    } catch (const SqliteError& error) {
      if (error.IsDamage()) return PreferenceMap{};
    }
  }
  for (const auto& [inside, prefix] : {std::pair{data_folder_, copy_prefix_},
                                       std::pair{UsualTemporaryFolder(), elsewhere_prefix_}}) {
    fs::path folder;
    if (inside.empty() || steps_.MakeFolder(inside, prefix, folder)) continue;
    std::optional<PreferenceMap> values = ReadCopy(store, folder);
    if (steps_.RemoveFolder(folder)) copy_left = true;
    if (values) return values;
  }
  return std::nullopt;
}

std::optional<PreferenceMap> DamagedStore::ReadCopy(const fs::path& store, const fs::path& folder) {
  const fs::path copy = folder / "store";
  for (const char* suffix : kSuffixesWithValues) {
    const fs::path file = WithSuffix(store, suffix);
    if (StateOf(file) != NameState::kFree && steps_.Copy(file, WithSuffix(copy, suffix))) {
      return std::nullopt;
    }
  }
  try {
    Database database = Database::ForReadingCopy(copy);
    database.Execute("PRAGMA schema_version");  // Plays back a journal, which may need room.
    return RescueRows(database);
  } catch (const SqliteError& error) {
    return error.IsDamage() ? std::optional(PreferenceMap{}) : std::nullopt;
  }
}

std::optional<std::string> DamagedStore::BuildFresh(const PreferenceMap& values) {
  if (const std::error_code error = steps_.Begin("build " + fresh_.string())) {
    return error.message();
  }
  try {
    Database::ForBuilding(fresh_).Write({.written = values});
    return std::nullopt;
  } catch (const SqliteError& error) {
    return std::string(error.what());
  }
}

// The damaged files are kept under their new name already. A fresh store may take their place
// only once no file of theirs is left beside it, since SQLite would read that as the fresh one's.
std::optional<std::string> DamagedStore::PutFreshInPlace(const PreferenceMap& values) {
  const fs::path folder = file_.parent_path();
  std::error_code error = steps_.Sync(folder);
  for (const char* suffix : kSideSuffixes) {
    if (!error) error = steps_.Remove(WithSuffix(file_, suffix));
  }
  if (!error) error = values.empty() ? steps_.Remove(file_) : steps_.Move(fresh_, file_);
  if (error) return error.message();
  steps_.Sync(folder);  // Its failure undoes nothing: the fresh store is in place.
  return std::nullopt;
}

void DamagedStore::RemoveFresh() const {
  for (const char* suffix : kStoreSuffixes) steps_.Remove(WithSuffix(fresh_, suffix));
}

void DamagedStore::RemoveCopies(const fs::path& inside, const std::string& prefix) const {
  std::vector<fs::path> copies;
  std::error_code error;
  for (fs::directory_iterator entry(inside, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with(prefix) && IsOwnFolder(entry->path())) {
      copies.push_back(entry->path());
    }
  }
  for (const fs::path& copy : copies) steps_.RemoveFolder(copy);
}

DamagedStore::Outcome DamagedStore::Leave(PreferenceMap values, std::string trouble) const {
  RemoveFresh();
  return {.values = std::move(values), .trouble = std::move(trouble)};
}

}  // namespace tilegrove
