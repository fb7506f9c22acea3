// Keeps preferences in an SQLite file. No trouble with the file ever stops the game: one that is
// damaged is moved aside, and one that is locked or read-only is written when it can be.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/preferences.h"

namespace tilegrove {

class SqliteStorage final : public PreferenceStorage {
 public:
  SqliteStorage(std::filesystem::path file, Log warn);
  ~SqliteStorage() override;

  PreferenceMap Load() override;
  bool Save(const PreferenceChanges& changes) override;

 private:
  class Database;

  Database& Connect();
  PreferenceMap LoadUnwritable(const std::string& reason, bool locked);
  void MoveAside(const std::string& reason);
  void WarnUnwritable(const std::string& reason);

  std::filesystem::path file_;
  Log warn_;
  std::unique_ptr<Database> database_;  // Null after a failure, until the next attempt.
  bool warned_unwritable_ = false;
};

}  // namespace tilegrove
