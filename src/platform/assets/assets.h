// Pictures and sounds, read and checked at start. They are decoded only when first used.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/assets/startup_error.h"
#include "platform/scene/geometry.h"

namespace tilegrove {

std::string ReadAssetFile(const std::filesystem::path& file);

struct Image {
  static constexpr const char* kExtension = ".svg";
  static Image Load(const std::filesystem::path& file);

  std::string name;
  std::string svg;
  Vec2 size;      // As drawn by the artist, in logical pixels.
  Rect view_box;  // The part of the drawing's own coordinates that fills `size`.
};

struct Sound {
  static constexpr const char* kExtension = ".wav";
  static Sound Load(const std::filesystem::path& file);

  std::string name;
  std::string wav;
};

// Every asset of one kind in a directory, by file name without the extension.
template <class Asset>
class AssetFolder {
 public:
  explicit AssetFolder(std::filesystem::path directory) : directory_(std::move(directory)) {
    std::error_code missing;  // Reported by the first lookup, which can name a file.
    for (const auto& entry : std::filesystem::directory_iterator(directory_, missing)) {
      if (entry.path().extension() != Asset::kExtension) continue;
      assets_.emplace(entry.path().stem().string(), Asset::Load(entry.path()));
    }
  }

  // Never null. To be called while the scene is built, so that nothing goes missing in play.
  const Asset* Get(const std::string& name) const {
    const auto found = assets_.find(name);
    if (found == assets_.end()) {
      throw AssetError(directory_ / (name + Asset::kExtension), "missing");
    }
    return &found->second;
  }

 private:
  std::filesystem::path directory_;
  std::map<std::string, Asset, std::less<>> assets_;
};

}  // namespace tilegrove
