// The folder of the player's stores. One running game owns it, since two would each write over what
// the other has saved; the system takes it back however that game ends.
#pragma once

#include <dirent.h>

#include <filesystem>
#include <memory>

#include "platform/store/preferences.h"

namespace tilegrove {

class DataFolder {
 public:
  // Throws StartupError if another game owns it.
  DataFolder(std::filesystem::path path, Log warn);

  // Null if the folder could be neither opened nor made, and so is not this game's to write in.
  std::unique_ptr<PreferenceStorage> Storage(const std::string& file) const;

 private:
  std::filesystem::path path_;
  Log warn_;
  std::unique_ptr<DIR, int (*)(DIR*)> lock_{nullptr, closedir};
};

}  // namespace tilegrove
