// Sets a damaged store aside under a name of its own and puts a fresh one, with all that it still
// gives, in its place. The fresh store is built whole, and says so, before any damaged file is set
// aside; from then on the store's own files show the next launch that a game was killed in the
// middle of it: a file with a second name, where it was linked to the kept name, or a database gone
// from its place beside the fresh store, where the file system keeps no second names and it was
// moved there.
#pragma once

#include <array>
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
    // Where the damaged files are kept, or are on their way to; empty where they were left where
    // they are for the next launch.
    std::filesystem::path kept;
    // Why the recovery could not be finished in this run; empty where it was.
    std::string trouble;
  };

  // `file` is where SQLite keeps the store, past any link; `data_folder` is this game's own, in
  // which it may make its copies.
  DamagedStore(std::filesystem::path file, std::filesystem::path data_folder, FileSteps& steps);

  // Whether a game was killed in the middle of setting the store aside. Its files must then not be
  // opened where they are, since SQLite would make new side files beside them.
  bool WasBegun(const StoreLook& look) const { return FindBegun(look).has_value(); }
  bool WasBegun() const { return WasBegun(LookAtStore(file_)); }
  Outcome Recover();

 private:
  // What the damaged files gave, or why they could not be read in this run.
  struct Reading {
    PreferenceMap values;
    std::optional<std::string> trouble;
  };
  // Where a copy of the store is made, in a folder of its own: inside which folder, and how that
  // folder's name begins.
  struct CopyPlace {
    std::filesystem::path inside;
    std::string prefix;
  };

  // The number of the kept name that a recovery cut short was setting the store aside under.
  std::optional<std::uint64_t> FindBegun(const StoreLook& look) const;
  // The first number whose kept name and fresh store are free, where this recovery's own fresh
  // store counts as free. Empty where none can be had or looked at.
  std::optional<std::uint64_t> FreeNumber() const;
  std::filesystem::path Kept(std::uint64_t number) const;
  std::filesystem::path Fresh(std::uint64_t number) const;

  Outcome Begin();
  Outcome Resume();
  // Both, in the order in which they are tried.
  std::array<CopyPlace, 2> CopyPlaces() const;
  Reading Read(const std::filesystem::path& store);
  static Reading RescueFrom(const std::filesystem::path& store);
  std::optional<Reading> ReadCopy(const std::filesystem::path& store,
                                  const std::filesystem::path& folder);
  // Empty where it is missing or does not say that it is whole.
  std::optional<PreferenceMap> ReadFresh() const;
  std::optional<std::string> BuildFresh(const PreferenceMap& values);
  std::optional<std::string> SetAside();
  std::error_code SetAsideOnce();
  std::optional<std::string> PutFreshInPlace();
  // Half-made fresh stores and copies that a game killed in the middle of a recovery left, but
  // the fresh store of the recovery that goes on now.
  void RemoveLeftovers() const;
  std::error_code RemoveCopy(const std::filesystem::path& folder) const;
  Outcome End(PreferenceMap values, std::optional<std::string> trouble) const;

  std::filesystem::path file_;
  std::filesystem::path data_folder_;
  FileSteps& steps_;
  std::string copy_prefix_;
  std::string elsewhere_prefix_;  // Of its copies in the usual temporary folder.
  // That of the kept name and the fresh store that this recovery works with, from 1; 0 until
  // one is chosen.
  std::uint64_t number_ = 0;
};

}  // namespace tilegrove
