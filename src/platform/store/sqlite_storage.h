// Keeps preferences in an SQLite file. No trouble with the file ever stops the game: one that is
// damaged is set aside with the files beside it, and what it still gives goes into a fresh one;
// one that is locked or read-only is written when it can be, and one that is out of reach, or is
// not a file, is left for the next launch.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/store/file_steps.h"
#include "platform/store/preferences.h"

namespace tilegrove {

class Database;
class DamagedStore;

class SqliteStorage final : public PreferenceStorage {
 public:
  // `steps` is for tests, which fail the steps of a recovery one by one.
  SqliteStorage(const std::filesystem::path& file, Log warn, FileStepHook steps = {});
  ~SqliteStorage() override;

  std::optional<PreferenceMap> Load() override;
  bool Save(const PreferenceChanges& changes) override;
  bool SavesThisRun() const override { return !left_for_next_launch_; }

 private:
  // Ready to write, unless the caller is to read the store first and then make it so.
  Database& Connect(bool read_first = false);
  // These three give what `Load` is to return.
  std::optional<PreferenceMap> LoadUnwritable(DamagedStore& damaged, const std::string& reason,
                                              bool locked);
  std::optional<PreferenceMap> SetAside(DamagedStore& damaged, const std::string& reason);
  std::nullopt_t LeaveAlone(const std::string& reason);
  void WarnUnwritable(const std::string& reason);

  std::filesystem::path file_;    // Past every link, where SQLite keeps it and the files beside it.
  bool out_of_reach_ = false;     // Where SQLite cannot follow the links to it.
  std::filesystem::path folder_;  // Where it was asked for, which this game alone writes in.
  Log warn_;
  FileSteps steps_;
  std::unique_ptr<Database> database_;  // Null after a failure, until the next attempt.
  // A damaged store whose recovery could not be finished waits for the next launch; this run
  // plays on from what it gave.
  bool left_for_next_launch_ = false;
  bool warned_unwritable_ = false;
};

}  // namespace tilegrove
