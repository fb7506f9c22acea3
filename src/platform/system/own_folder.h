// A new folder of this program's inside another, removed with all that it holds when this object
// ends.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tilegrove {

class OwnFolder {
 public:
  // Throws `std::filesystem::filesystem_error`.
  explicit OwnFolder(const std::filesystem::path& inside) {
    std::string path = (inside / ".tilegrove-XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) {
      throw std::filesystem::filesystem_error(path, {errno, std::generic_category()});
    }
    path_ = path;
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tilegrove
