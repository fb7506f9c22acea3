// Keeps preferences in an SQLite file. No trouble with the file ever stops the game: one that is
// damaged is moved aside with the files beside it, and what it still gives goes into a fresh one;
// one that is locked or read-only is written when it can be, and one that is out of reach, or is
// not a file, is left for the next launch.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/store/preferences.h"

namespace tilegrove {

class SqliteStorage final : public PreferenceStorage {
 public:
  SqliteStorage(const std::filesystem::path& file, Log warn);
  ~SqliteStorage() override;

  std::optional<PreferenceMap> Load() override;
  bool Save(const PreferenceChanges& changes) override;

 private:
  class Database;

  Database& Connect();
  // These three give what `Load` is to return.
  std::optional<PreferenceMap> LoadUnwritable(const std::string& reason, bool locked);
  std::optional<PreferenceMap> MoveAside(const std::string& reason);
  std::nullopt_t LeaveAlone(const std::string& reason);
  void WarnUnwritable(const std::string& reason);

  std::filesystem::path file_;    // Past any link, where SQLite keeps it and the files beside it.
  std::filesystem::path folder_;  // Where it was asked for, which this game alone writes in.
  Log warn_;
  std::unique_ptr<Database> database_;  // Null after a failure, until the next attempt.
  // What a damaged store still gave, until it is saved in the fresh one.
  PreferenceMap recovered_;
  bool warned_unwritable_ = false;
};

}  // namespace tilegrove
