/*
 * Makes and opens the folder and locks it through the open handle, so the lock lasts while lock_
 * holds that handle, and a null lock_ means that no storage is given out.
 */
#include "platform/store/data_folder.h"

#include <sys/file.h>

#include <cerrno>
#include <utility>

#include "platform/assets/startup_error.h"
#include "platform/store/sqlite_storage.h"

namespace tilegrove {

DataFolder::DataFolder(std::filesystem::path path, Log warn)
    : path_(std::move(path)), warn_(std::move(warn)) {
  std::error_code error;
  std::filesystem::create_directories(path_, error);
  lock_.reset(opendir(path_.c_str()));
  if (!lock_) {
    // A failure to make the folder is the earlier cause, so it is named before that of opendir.
    if (!error) error.assign(errno, std::generic_category());
    warn_(path_.string() + " cannot be opened (" + error.message() +
          "); the game plays from memory, and this run saves nothing");
  } else if (flock(dirfd(lock_.get()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    // Reached only where the lock is held elsewhere; other failures of flock do not stop the game.
    throw StartupError("the game is already running with the progress in " + path_.string() +
                       "; play in its window, or close that first");
  }
}

std::unique_ptr<PreferenceStorage> DataFolder::Storage(const std::string& file) const {
  return lock_ ? std::make_unique<SqliteStorage>(path_ / file, warn_) : nullptr;
}

}  // namespace tilegrove
