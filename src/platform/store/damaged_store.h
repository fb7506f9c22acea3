// Sets a damaged store aside under a name of its own and puts a fresh one, with all that it still
// gives, in its place. The damaged files keep their own names until the fresh store is whole, and
// are linked to the kept name before they lose them, so that a launch after a kill at any step
// finds either the damaged store, at one name or the other, or a fresh one that holds all of it.
#pragma once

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
  // where they are, since SQLite would make new side files beside them.
  bool WasBegun() const;
  Outcome Recover();

 private:
  struct KeptName {
    std::filesystem::path name;
    bool begun = false;  // Its files are the store's own, linked by a game that was then killed.
  };

  // The first name at which nothing stands, unless a recovery was begun under an earlier one.
  // Empty where a name can be neither had nor looked at.
  std::optional<KeptName> FindKeptName() const;
  std::error_code LinkAll(const KeptName& kept);
  // Empty where there is no room to read it. A copy that could not be removed afterwards is left
  // for the next launch to remove, before which the store must not be set aside.
  std::optional<PreferenceMap> ReadFrom(const std::filesystem::path& store, bool& copy_left);
  std::optional<PreferenceMap> ReadCopy(const std::filesystem::path& store,
                                        const std::filesystem::path& folder);
  std::optional<std::string> BuildFresh(const PreferenceMap& values);
  std::optional<std::string> PutFreshInPlace(const PreferenceMap& values);
  void RemoveFresh() const;
  void RemoveCopies(const std::filesystem::path& inside, const std::string& prefix) const;
  Outcome Leave(PreferenceMap values, std::string trouble) const;

  std::filesystem::path file_;
  std::filesystem::path data_folder_;
  FileSteps& steps_;
  std::filesystem::path fresh_;
  std::string copy_prefix_;
  std::string elsewhere_prefix_;  // Of its copies in the usual temporary folder.
};

}  // namespace tilegrove
