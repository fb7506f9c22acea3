// Sets a damaged store aside under a name of its own and puts a fresh one, with all that it still
// gives, in its place. The fresh store is whole before any damaged file is set aside, and from then
// on the store's own files show the next launch that a game was killed in the middle of it: a file
// with a second name, where it was linked to the kept name, or a database gone from its place
// beside the fresh store, where the file system keeps no second names and it was moved there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/file_steps.h"
#include "platform/store/preferences.h"

namespace tilegrove {

class DamagedStore {
 public:
  struct Outcome {
    PreferenceMap values;
    // Empty where the store was left where it is, for the next launch.
    std::filesystem::path kept;
    std::string trouble;  // Why it was left.
  };

  // `file` is where SQLite keeps the store, past any link; `data_folder` is this game's own, in
  // which it may make its copies.
  DamagedStore(std::filesystem::path file, std::filesystem::path data_folder, FileSteps& steps);

  // Whether a game was killed in the middle of setting it aside. Its files must then not be opened
  // where they are, since SQLite would make new side files beside them. Worth asking only where a
  // file of the store has a second name or the database is missing.
  bool WasBegun() const { return FindBegun().has_value(); }
  Outcome Recover();

 private:
  // The number of the kept name that a recovery cut short was setting the store aside under.
  std::optional<std::uint64_t> FindBegun() const;
  // The first number whose kept name and fresh store are free, but for `ours`, whose fresh store
  // this recovery has made. Empty where none can be had or looked at.
  std::optional<std::uint64_t> FreeNumber(std::optional<std::uint64_t> ours) const;
  std::filesystem::path Kept(std::uint64_t number) const;
  std::filesystem::path Fresh(std::uint64_t number) const;

  Outcome Resume(std::uint64_t number);
  std::error_code SetAside(const std::filesystem::path& kept);
  // Empty where there is no room to read it. A copy that could not be removed afterwards is left
  // for the next launch to remove, before which the store must not be set aside.
  std::optional<PreferenceMap> ReadFrom(const std::filesystem::path& store, bool& copy_left);
  std::optional<PreferenceMap> ReadCopy(const std::filesystem::path& store,
                                        const std::filesystem::path& folder);
  // Empty where it is missing or not whole.
  std::optional<PreferenceMap> ReadFresh(std::uint64_t number) const;
  std::optional<std::string> BuildFresh(std::uint64_t number, const PreferenceMap& values);
  std::optional<std::string> PutFreshInPlace(std::uint64_t number);
  // What a game killed in the middle of a recovery left of its own, but the fresh store `keep`.
  void RemoveLeftovers(std::optional<std::uint64_t> keep) const;
  std::error_code RemoveCopy(const std::filesystem::path& folder) const;
  Outcome Leave(PreferenceMap values, std::string trouble) const;

  std::filesystem::path file_;
  std::filesystem::path data_folder_;
  FileSteps& steps_;
  std::string copy_prefix_;
  std::string elsewhere_prefix_;  // Of its copies in the usual temporary folder.
  // The fresh store that this recovery made, which goes again if the store stays in place.
  std::optional<std::uint64_t> fresh_;
  // Once a damaged file has lost its own name, the fresh store shows where it went.
  bool moved_ = false;
  bool links_refused_ = false;
};

}  // namespace tilegrove
