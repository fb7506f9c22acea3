#include "platform/store/damaged_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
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
// What a copy of the store is called in the folder made for it.
constexpr const char* kCopyName = "store";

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

// Beside the store, hidden; followed by the number of the kept name whose place it takes.
std::string FreshName(const fs::path& file) { return "." + file.filename().string() + ".fresh"; }

// A regular file, not a link, a folder or anything else that stands at a name.
bool IsFile(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsOwnFolder(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

fs::path UsualTemporaryFolder() {
  std::error_code none;
  return fs::temp_directory_path(none);
}

// The number and the store's suffix in a name such as `preferences.db.unreadable-2-wal`.
struct Numbered {
  std::uint64_t number;
  const char* suffix;
};

std::optional<Numbered> NumberedName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (error != std::errc() || number == 0 || name.front() == '0') return std::nullopt;
  const std::string_view suffix(end, static_cast<std::size_t>(name.data() + name.size() - end));
  for (const char* store_suffix : kStoreSuffixes) {
    if (suffix == store_suffix) return Numbered{number, store_suffix};
  }
  return std::nullopt;
}

template <class Visit>
void ForEachName(const fs::path& folder, const Visit& visit) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    visit(entry->path());
  }
}

constexpr const char* kNoName = "no name beside it can be had";
// A file system that says a name is taken while it reads as free is given no more tries than this.
constexpr int kMostTries = 3;
// Nor is a folder that seems to have no end of kept stores.
constexpr std::uint64_t kMostNumbers = 10000;

}  // namespace

DamagedStore::DamagedStore(fs::path file, fs::path data_folder, FileSteps& steps)
    : file_(std::move(file)),
      data_folder_(std::move(data_folder)),
      steps_(steps),
      copy_prefix_("." + file_.filename().string() + ".copy-"),
      elsewhere_prefix_(".tilegrove-copy-" + Fingerprint(file_.string()) + "-") {}

fs::path DamagedStore::Kept(std::uint64_t number) const {
  return WithSuffix(file_, ".unreadable-" + std::to_string(number));
}

fs::path DamagedStore::Fresh(std::uint64_t number) const {
  return file_.parent_path() / (FreshName(file_) + "-" + std::to_string(number));
}

DamagedStore::Outcome DamagedStore::Recover() {
  if (const std::optional<std::uint64_t> begun = FindBegun()) return Resume(*begun);
  // Until a fresh store replaces the damaged one, every launch comes here.
  RemoveLeftovers(std::nullopt);
  bool copy_left = false;
  std::optional<PreferenceMap> values = ReadFrom(file_, copy_left);
  if (!values) return Leave({}, "there is no room to read it");
  if (copy_left) return Leave(std::move(*values), "its copy cannot be removed");
  std::optional<std::uint64_t> number = FreeNumber(std::nullopt);
  if (!number) return Leave(std::move(*values), kNoName);
  if (std::optional<std::string> trouble = BuildFresh(*number, *values)) {
    return Leave(std::move(*values), *trouble);
  }
  for (int tries = 1;; ++tries) {
    const std::error_code error = SetAside(Kept(*number));
    if (!error) break;
    // Something was put at the name meanwhile; once a file has lost its own name, the next launch
    // goes on with this one.
    const bool taken = error == std::errc::file_exists;
    if (!taken || moved_ || tries == kMostTries) {
      return Leave(std::move(*values), taken ? kNoName : error.message());
    }
    const std::optional<std::uint64_t> next = FreeNumber(number);
    if (!next) return Leave(std::move(*values), kNoName);
    if (*next != *number) {
      if (const std::error_code moved = steps_.Move(Fresh(*number), Fresh(*next))) {
        return Leave(std::move(*values), moved.message());
      }
      fresh_ = number = next;
    }
  }
  if (std::optional<std::string> trouble = PutFreshInPlace(*number)) {
    return Leave(std::move(*values), *trouble);
  }
  return {.values = std::move(*values), .kept = Kept(*number)};
}

// The fresh store, where it is whole, holds all that the damaged one gave; the damaged files are
// set aside in full before they are read again.
DamagedStore::Outcome DamagedStore::Resume(std::uint64_t number) {
  moved_ = true;
  RemoveLeftovers(number);
  std::optional<PreferenceMap> values = ReadFresh(number);
  if (const std::error_code error = SetAside(Kept(number))) {
    return Leave(std::move(values).value_or(PreferenceMap{}), error.message());
  }
  if (!values) {
    bool copy_left = false;
    values = ReadFrom(Kept(number), copy_left);
    if (!values) return Leave({}, "there is no room to read it");
    if (copy_left) return Leave(std::move(*values), "its copy cannot be removed");
    if (std::optional<std::string> trouble = BuildFresh(number, *values)) {
      return Leave(std::move(*values), *trouble);
    }
  }
  if (std::optional<std::string> trouble = PutFreshInPlace(number)) {
    return Leave(std::move(*values), *trouble);
  }
  return {.values = std::move(*values), .kept = Kept(number)};
}

std::optional<std::uint64_t> DamagedStore::FindBegun() const {
  const std::string kept_prefix = file_.filename().string() + ".unreadable-";
  const std::string fresh_prefix = FreshName(file_) + "-";
  const bool missing = StateOf(file_) == NameState::kFree;
  std::optional<std::uint64_t> begun;
  std::optional<std::uint64_t> moved;
  ForEachName(file_.parent_path(), [&](const fs::path& path) {
    const std::string name = path.filename().string();
    if (const std::optional<Numbered> kept = NumberedName(name, kept_prefix)) {
      if (AreOneFile(path, WithSuffix(file_, kept->suffix))) begun = kept->number;
    } else if (const std::optional<Numbered> fresh = NumberedName(name, fresh_prefix)) {
      if (missing && *fresh->suffix == '\0' && IsFile(path)) {
        moved = std::max(moved.value_or(0), fresh->number);
      }
    }
  });
  return begun ? begun : moved;
}

std::optional<std::uint64_t> DamagedStore::FreeNumber(std::optional<std::uint64_t> ours) const {
  for (std::uint64_t number = 1; number <= kMostNumbers; ++number) {
    bool free = number == ours || StateOf(Fresh(number)) == NameState::kFree;
    for (const char* suffix : kStoreSuffixes) {
      const NameState state = StateOf(WithSuffix(Kept(number), suffix));
      if (state == NameState::kUnknown) return std::nullopt;
      free = free && state == NameState::kFree;
    }
    if (free) return number;
  }
  return std::nullopt;
}

// Each file of the store is linked to the kept name, or moved there where links are refused. A
// link made for a name that then cannot be had in full goes again.
std::error_code DamagedStore::SetAside(const fs::path& kept) {
  std::vector<fs::path> linked;
  for (const char* suffix : kStoreSuffixes) {
    const fs::path file = WithSuffix(file_, suffix);
    const fs::path name = WithSuffix(kept, suffix);
    if (StateOf(file) == NameState::kFree || AreOneFile(file, name)) continue;
    std::error_code error;
    if (!links_refused_) {
      error = steps_.Link(file, name);
      if (!error) {
        linked.push_back(name);
        continue;
      }
      links_refused_ = RefusesLinks(error);
    }
    if (links_refused_) {
      error = steps_.Rename(file, name);
      if (!error) {
        moved_ = true;
        continue;
      }
    }
    if (!moved_) {
      for (const fs::path& made : linked) steps_.Remove(made);
    }
    return error;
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
      return RescueRows(database).values;
    } catch (const SqliteError& error) {
      if (error.IsDamage()) return PreferenceMap{};
    }
  }
  for (const auto& [inside, prefix] : {std::pair{data_folder_, copy_prefix_},
                                       std::pair{UsualTemporaryFolder(), elsewhere_prefix_}}) {
    fs::path folder;
    if (inside.empty() || steps_.MakeFolder(inside, prefix, folder)) continue;
    std::optional<PreferenceMap> values = ReadCopy(store, folder);
    if (RemoveCopy(folder)) copy_left = true;
    if (values) return values;
  }
  return std::nullopt;
}

std::optional<PreferenceMap> DamagedStore::ReadCopy(const fs::path& store, const fs::path& folder) {
  const fs::path copy = folder / kCopyName;
  for (const char* suffix : kSuffixesWithValues) {
    const fs::path file = WithSuffix(store, suffix);
    if (StateOf(file) != NameState::kFree && steps_.Copy(file, WithSuffix(copy, suffix))) {
      return std::nullopt;
    }
  }
  try {
    Database database = Database::ForReadingCopy(copy);
    database.Execute("PRAGMA schema_version");  // Plays back a journal, which may need room.
    return RescueRows(database).values;
  } catch (const SqliteError& error) {
    return error.IsDamage() ? std::optional(PreferenceMap{}) : std::nullopt;
  }
}

std::optional<PreferenceMap> DamagedStore::ReadFresh(std::uint64_t number) const {
  if (!IsFile(Fresh(number))) return std::nullopt;
  try {
    return Database::ForReadingOnly(Fresh(number)).ReadAll();
  } catch (const SqliteError&) {
    return std::nullopt;
  }
}

std::optional<std::string> DamagedStore::BuildFresh(std::uint64_t number,
                                                    const PreferenceMap& values) {
  const fs::path fresh = Fresh(number);
  fresh_ = number;
  // One that is not whole is cut to nothing rather than removed, since it may be what shows the
  // next launch where the damaged files went.
  if (StateOf(fresh) != NameState::kFree) {
    if (const std::error_code error = steps_.Empty(fresh)) return error.message();
  }
  if (const std::error_code error = steps_.Begin("build " + fresh.string())) {
    return error.message();
  }
  try {
    Database::ForBuilding(fresh).Write({.written = values});
    return std::nullopt;
  } catch (const SqliteError& error) {
    return std::string(error.what());
  }
}

// The damaged files are kept under their new name already. A fresh store may take their place
// only once no file of theirs is left beside it, since SQLite would read that as the fresh one's.
std::optional<std::string> DamagedStore::PutFreshInPlace(std::uint64_t number) {
  const fs::path folder = file_.parent_path();
  std::error_code error = steps_.Sync(folder);
  for (const char* suffix : kSideSuffixes) {
    if (!error) error = steps_.Remove(WithSuffix(file_, suffix));
  }
  if (!error) error = steps_.Move(Fresh(number), file_);
  if (error) return error.message();
  steps_.Sync(folder);  // Its failure undoes nothing: the fresh store is in place.
  return std::nullopt;
}

void DamagedStore::RemoveLeftovers(std::optional<std::uint64_t> keep) const {
  // An earlier version of the game built the fresh store under this one name.
  const fs::path unnumbered = file_.parent_path() / FreshName(file_);
  for (const char* suffix : kStoreSuffixes) steps_.Remove(WithSuffix(unnumbered, suffix));
  const std::string fresh_prefix = FreshName(file_) + "-";
  std::vector<fs::path> leftovers;
  ForEachName(file_.parent_path(), [&](const fs::path& path) {
    const std::optional<Numbered> fresh = NumberedName(path.filename().string(), fresh_prefix);
    if (fresh && fresh->number != keep && IsFile(path)) leftovers.push_back(path);
  });
  for (const auto& [inside, prefix] : {std::pair{data_folder_, copy_prefix_},
                                       std::pair{UsualTemporaryFolder(), elsewhere_prefix_}}) {
    ForEachName(inside, [&, &begins = prefix](const fs::path& path) {
      if (path.filename().string().starts_with(begins) && IsOwnFolder(path)) RemoveCopy(path);
    });
  }
  for (const fs::path& leftover : leftovers) steps_.Remove(leftover);
}

// Only what this game puts in a copy's folder goes, and the folder with it if nothing else is
// there.
std::error_code DamagedStore::RemoveCopy(const fs::path& folder) const {
  std::error_code error;
  for (const char* suffix : kStoreSuffixes) {
    const std::error_code removed = steps_.Remove(WithSuffix(folder / kCopyName, suffix));
    if (!error) error = removed;
  }
  const std::error_code removed = steps_.RemoveFolder(folder);
  return error ? error : removed;
}

DamagedStore::Outcome DamagedStore::Leave(PreferenceMap values, std::string trouble) const {
  if (fresh_ && !moved_) {
    for (const char* suffix : kStoreSuffixes) steps_.Remove(WithSuffix(Fresh(*fresh_), suffix));
  }
  return {.values = std::move(values), .trouble = std::move(trouble)};
}

}  // namespace tilegrove
