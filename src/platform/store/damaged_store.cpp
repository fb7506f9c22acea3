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
#include "platform/store/store_pages.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// The files that hold values; the index of the log is made again from the log.
constexpr std::array kSuffixesWithValues = {"", "-wal", "-journal"};
constexpr std::array kSideSuffixes = {"-journal", "-wal", "-shm"};
// What a copy of the store is called in the folder made for it.
constexpr const char* kCopyName = "store";
constexpr const char* kNoName = "no name beside it can be had";
// A file system that says a name is taken while it reads as free is given no more tries than this.
constexpr int kMostTries = 3;
// Nor is a folder that seems to have no end of kept stores.
constexpr std::uint64_t kMostNumbers = 10000;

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

// Every file of the store, whichever are there; the first failure, where one of them fails.
std::error_code RemoveStore(FileSteps& steps, const fs::path& store) {
  std::error_code first;
  for (const char* suffix : kStoreSuffixes) {
    const std::error_code error = steps.Remove(WithSuffix(store, suffix));
    if (!first) first = error;
  }
  return first;
}

template <class Visit>
void ForEachName(const fs::path& folder, const Visit& visit) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    visit(entry->path());
  }
}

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
  if (const std::optional<std::uint64_t> begun = FindBegun(LookAtStore(file_))) {
    number_ = *begun;
    return Resume();
  }
  return Begin();
}

// Until a fresh store replaces the damaged one, every launch comes here.
DamagedStore::Outcome DamagedStore::Begin() {
  RemoveLeftovers();
  Reading read = Read(file_);
  if (read.trouble) return End(std::move(read.values), read.trouble);
  const std::optional<std::uint64_t> number = FreeNumber();
  if (!number) return End(std::move(read.values), kNoName);
  number_ = *number;
  std::optional<std::string> trouble = BuildFresh(read.values);
  if (!trouble) trouble = SetAside();
  if (!trouble) trouble = PutFreshInPlace();
  return End(std::move(read.values), trouble);
}

// The fresh store, where it is whole, holds all that the damaged one gave; the damaged files are
// set aside in full before they are read again.
DamagedStore::Outcome DamagedStore::Resume() {
  RemoveLeftovers();
  const std::optional<PreferenceMap> fresh = ReadFresh();
  std::optional<std::string> trouble = SetAside();
  PreferenceMap values = fresh.value_or(PreferenceMap{});
  if (!fresh && !trouble) {
    Reading read = Read(Kept(number_));
    values = std::move(read.values);
    trouble = read.trouble;
    if (!trouble) trouble = BuildFresh(values);
  }
  if (!trouble) trouble = PutFreshInPlace();
  return End(std::move(values), trouble);
}

// A recovery cut short shows in the store's own files: one of them with a second name, the kept
// one, where it was linked there, or the database gone from beside a fresh store where it was
// moved there. The folder is looked through only where one of the two may be so.
std::optional<std::uint64_t> DamagedStore::FindBegun(const StoreLook& look) const {
  const bool missing = look.database_missing;
  if (!missing && !look.second_name) return std::nullopt;
  const std::string kept_prefix = file_.filename().string() + ".unreadable-";
  const std::string fresh_prefix = FreshName(file_) + "-";
  std::optional<std::uint64_t> linked;
  std::optional<std::uint64_t> moved;
  ForEachName(file_.parent_path(), [&](const fs::path& path) {
    const std::string name = path.filename().string();
    if (const std::optional<Numbered> kept = NumberedName(name, kept_prefix)) {
      if (AreOneFile(path, WithSuffix(file_, kept->suffix))) linked = kept->number;
    } else if (const std::optional<Numbered> fresh = NumberedName(name, fresh_prefix)) {
      if (missing && *fresh->suffix == '\0' && StateOf(path) == NameState::kFile) {
        moved = std::max(moved.value_or(0), fresh->number);
      }
    }
  });
  return linked ? linked : moved;
}

std::optional<std::uint64_t> DamagedStore::FreeNumber() const {
  for (std::uint64_t number = 1; number <= kMostNumbers; ++number) {
    bool free = number == number_ || StateOf(Fresh(number)) == NameState::kFree;
    for (const char* suffix : kStoreSuffixes) {
      const NameState state = StateOf(WithSuffix(Kept(number), suffix));
      if (state == NameState::kUnknown) return std::nullopt;
      free = free && state == NameState::kFree;
    }
    if (free) return number;
  }
  return std::nullopt;
}

std::array<DamagedStore::CopyPlace, 2> DamagedStore::CopyPlaces() const {
  return {CopyPlace{data_folder_, copy_prefix_},
          CopyPlace{UsualTemporaryFolder(), elsewhere_prefix_}};
}

DamagedStore::Reading DamagedStore::Read(const fs::path& store) {
  const std::optional<std::uintmax_t> journal = SizeOf(WithSuffix(store, "-journal"));
  if (!journal) return {.trouble = "its journal cannot be looked at"};
  // With no journal to play back, the files are read where they are, and nothing is written.
  if (*journal == 0) return RescueFrom(store);
  for (const auto& [inside, prefix] : CopyPlaces()) {
    fs::path folder;
    if (inside.empty() || steps_.MakeFolder(inside, prefix, folder)) continue;
    std::optional<Reading> read = ReadCopy(store, folder);
    // Left for the next launch to remove, before which the store must not be set aside.
    const bool left = bool(RemoveCopy(folder));
    if (read && left) read->trouble = "its copy cannot be removed";
    if (read) return std::move(*read);
  }
  return {.trouble = "there is no room to read it"};
}

// SQLite plays a journal back only in a store that it may write, which the copy is. Empty where
// there is no room for it.
std::optional<DamagedStore::Reading> DamagedStore::ReadCopy(const fs::path& store,
                                                            const fs::path& folder) {
  const fs::path copy = folder / kCopyName;
  for (const char* suffix : kSuffixesWithValues) {
    const fs::path file = WithSuffix(store, suffix);
    if (StateOf(file) != NameState::kFree && steps_.Copy(file, WithSuffix(copy, suffix))) {
      return std::nullopt;
    }
  }
  try {
    Database::ForReadingCopy(copy).Execute("PRAGMA schema_version");
  } catch (const SqliteError& error) {
    // A damaged database is read all the same, once its journal is played back.
    if (!error.IsDamage()) return std::nullopt;
  }
  return RescueFrom(copy);
}

// The rows on every page of the store and its log, as SQLite would read them there.
DamagedStore::Reading DamagedStore::RescueFrom(const fs::path& store) {
  std::error_code error;
  const std::optional<StorePages> pages = StorePages::Open(store, error);
  if (!pages) return {.trouble = error.message()};
  // SQLite takes a database shorter than two bytes for a new one, and would delete its log.
  if (pages->database_size() < 2) return {};
  return {.values = RescueRows(*pages).values};
}

std::optional<PreferenceMap> DamagedStore::ReadFresh() const {
  if (StateOf(Fresh(number_)) != NameState::kFile) return std::nullopt;
  try {
    Database fresh = Database::ForReadingOnly(Fresh(number_));
    if (!fresh.IsBuiltWhole()) return std::nullopt;
    return fresh.ReadAll();
  } catch (const SqliteError&) {
    return std::nullopt;
  }
}

std::optional<std::string> DamagedStore::BuildFresh(const PreferenceMap& values) {
  const fs::path fresh = Fresh(number_);
  // A fresh store that stands there is not whole. It is cut to nothing rather than removed,
  // since it may be what shows the next launch where the damaged files went; anything else
  // there, such as a link, goes itself.
  if (StateOf(fresh) != NameState::kFree) {
    if (const std::error_code error = steps_.Empty(fresh)) return error.message();
  }
  try {
    if (const std::error_code error = steps_.Begin("build " + fresh.string())) {
      return error.message();
    }
    Database built = Database::ForBuilding(fresh);
    built.Write({.written = values});
    if (const std::error_code error = steps_.Begin("mark " + fresh.string() + " whole")) {
      return error.message();
    }
    built.MarkBuiltWhole();
    return std::nullopt;
  } catch (const SqliteError& error) {
    return std::string(error.what());
  }
}

// While nothing of the store has been set aside, a kept name that another program takes in the
// meantime sends the recovery on to the next free number.
std::optional<std::string> DamagedStore::SetAside() {
  for (int tries = 1;; ++tries) {
    const std::error_code error = SetAsideOnce();
    if (!error) return std::nullopt;
    const bool taken = error == std::errc::file_exists;
    if (!taken || tries == kMostTries || WasBegun()) return taken ? kNoName : error.message();
    const std::optional<std::uint64_t> next = FreeNumber();
    if (!next) return kNoName;
    if (*next == number_) continue;
    if (const std::error_code moved = steps_.MoveReplacing(Fresh(number_), Fresh(*next))) {
      return moved.message();
    }
    number_ = *next;
  }
}

// Each file of the store is linked to the kept name, or moved there, the database first, where
// the file system keeps no second names. Links made for a name that then cannot be had in full go
// again, so that the store is left as it was.
std::error_code DamagedStore::SetAsideOnce() {
  std::vector<fs::path> linked;
  bool moved = false;
  for (const char* suffix : kStoreSuffixes) {
    const fs::path file = WithSuffix(file_, suffix);
    const fs::path name = WithSuffix(Kept(number_), suffix);
    if (StateOf(file) == NameState::kFree || AreOneFile(file, name)) continue;
    std::error_code error = steps_.Link(file, name);
    if (!error) {
      linked.push_back(name);
      continue;
    }
    if (RefusesLinks(error)) {
      error = steps_.MoveToFreeName(file, name);
      if (!error) {
        moved = true;
        continue;
      }
    }
    if (!moved) {
      for (const fs::path& made : linked) steps_.Remove(made);
    }
    return error;
  }
  return {};
}

// The damaged files are kept under their new name already. A fresh store may take their place
// only once no file of theirs is left beside it, since SQLite would read that as the fresh one's.
std::optional<std::string> DamagedStore::PutFreshInPlace() {
  const fs::path folder = file_.parent_path();
  steps_.Sync(folder);
  for (const char* suffix : kSideSuffixes) {
    if (const std::error_code error = steps_.Remove(WithSuffix(file_, suffix))) {
      return error.message();
    }
  }
  if (const std::error_code error = steps_.MoveReplacing(Fresh(number_), file_)) {
    return error.message();
  }
  steps_.Sync(folder);
  return std::nullopt;
}

void DamagedStore::RemoveLeftovers() const {
  // An earlier version of the game built the fresh store under this one name.
  const fs::path unnumbered = file_.parent_path() / FreshName(file_);
  RemoveStore(steps_, unnumbered);
  const std::string fresh_prefix = FreshName(file_) + "-";
  std::vector<fs::path> leftovers;
  ForEachName(file_.parent_path(), [&](const fs::path& path) {
    const std::optional<Numbered> fresh = NumberedName(path.filename().string(), fresh_prefix);
    if (fresh && fresh->number != number_ && StateOf(path) == NameState::kFile) {
      leftovers.push_back(path);
    }
  });
  for (const CopyPlace& place : CopyPlaces()) {
    ForEachName(place.inside, [&](const fs::path& path) {
      if (path.filename().string().starts_with(place.prefix) && IsOwnFolder(path)) RemoveCopy(path);
    });
  }
  for (const fs::path& leftover : leftovers) steps_.Remove(leftover);
}

// Only what this game puts in a copy's folder goes, and the folder with it if nothing else is
// there.
std::error_code DamagedStore::RemoveCopy(const fs::path& folder) const {
  const std::error_code error = RemoveStore(steps_, folder / kCopyName);
  const std::error_code removed = steps_.RemoveFolder(folder);
  return error ? error : removed;
}

// Where the recovery stops short, the store waits for the next launch: where it is, and then the
// fresh store goes, or on its way to the kept name, with the fresh store that will take its place.
DamagedStore::Outcome DamagedStore::End(PreferenceMap values,
                                        std::optional<std::string> trouble) const {
  if (!trouble) return {.values = std::move(values), .kept = Kept(number_)};
  if (number_ != 0 && WasBegun()) {
    return {.values = std::move(values), .kept = Kept(number_), .trouble = std::move(*trouble)};
  }
  if (number_ != 0) RemoveStore(steps_, Fresh(number_));
  return {.values = std::move(values), .trouble = std::move(*trouble)};
}

}  // namespace tilegrove
