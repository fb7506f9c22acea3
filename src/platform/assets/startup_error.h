// The one kind of failure that stops the game: something it needs is missing or malformed.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tilegrove {

// `what()` is one line that names the thing and the remedy.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AssetError : public StartupError {
 public:
  AssetError(const std::filesystem::path& file, const std::string& problem)
      : StartupError(file.string() + ": " + problem + "; restore the file or reinstall the game") {}
};

}  // namespace tilegrove
