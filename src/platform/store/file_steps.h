// The files of a store, and the changes to files and folders by which a damaged one is set aside,
// one name at a time, so that a game killed between any two of them leaves what the next launch
// can go on from. No step follows a link: what it removes, empties or moves is the name itself.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tilegrove {

// Every file that SQLite may open for a store, whether to read, to write or to delete. They go
// wherever the database goes, since without them it may hold too little or too much.
inline constexpr std::array kStoreSuffixes = {"", "-wal", "-shm", "-journal"};

inline std::filesystem::path WithSuffix(std::filesystem::path file, std::string_view suffix) {
  return file += suffix;
}

// Called before each step with what it does. An error that it gives is taken for the system's own
// answer to that step; tests use it to fail, or to end the game at, each step in turn.
using FileStepHook = std::function<std::error_code(std::string_view step)>;

class FileSteps {
 public:
  explicit FileSteps(FileStepHook hook = {}) : hook_(std::move(hook)) {}

  // Gives the file a second name. Never replaces anything: where something stands at `name`,
  // fails with `file_exists`.
  std::error_code Link(const std::filesystem::path& file, const std::filesystem::path& name);
  // Never replaces anything either, as nearly as a file system that cannot refuse to lets it.
  std::error_code MoveToFreeName(const std::filesystem::path& file,
                                 const std::filesystem::path& name);
  // Replaces whatever stands at `name`.
  std::error_code MoveReplacing(const std::filesystem::path& file,
                                const std::filesystem::path& name);
  // Done where nothing stands there, too.
  std::error_code Remove(const std::filesystem::path& name);
  // Only a folder that is empty.
  std::error_code RemoveFolder(const std::filesystem::path& folder);
  // Cuts a file to nothing. Anything else at the name, such as a link, is removed instead.
  std::error_code Empty(const std::filesystem::path& file);
  // A new folder of this game's inside another, its name beginning with `prefix`.
  std::error_code MakeFolder(const std::filesystem::path& inside, const std::string& prefix,
                             std::filesystem::path& made);
  std::error_code Copy(const std::filesystem::path& file, const std::filesystem::path& copy);
  // Makes the folder's changes of names last through a power cut, where its file system can. Its
  // failure, or the hook's, stops nothing, as in SQLite: the names are changed all the same.
  void Sync(const std::filesystem::path& folder);
  // For a step that SQLite takes, such as writing a file.
  std::error_code Begin(std::string_view step) const;

 private:
  // The hook's answer, or else the system's to `call`, which returns 0 where it succeeds.
  std::error_code Take(std::string_view step, const std::function<int()>& call) const;

  FileStepHook hook_;
};

// Whether a failed `Link` means that the file system keeps no second name for a file, as FAT and
// some network shares do.
bool RefusesLinks(const std::error_code& error);

// What stands at a name; a link there is what stands, not what it leads to.
enum class NameState { kFree, kFile, kOther, kUnknown };

// Only "nothing stands there" counts as free: a name that cannot be looked at is unknown.
NameState StateOf(const std::filesystem::path& name);
// Whether two names stand for one file.
bool AreOneFile(const std::filesystem::path& a, const std::filesystem::path& b);

// One look at each of a store's files.
struct StoreLook {
  // One that SQLite could not open as a file, through any link at its name: a pipe, which would
  // keep the game waiting for a writer, or a folder, say.
  std::string not_a_file;
  bool database_missing = false;
  bool second_name = false;  // Of one of them, the name itself rather than what a link leads to.
};
StoreLook LookAtStore(const std::filesystem::path& file);
// Of the file that SQLite opens at the name, through any link: 0 where there is none, and empty
// where its size cannot be read.
std::optional<std::uintmax_t> SizeOf(const std::filesystem::path& name);

}  // namespace tilegrove
