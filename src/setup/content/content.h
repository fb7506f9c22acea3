// Everything in the assets directory, read and checked before the game starts.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/booster.h"
#include "core/footprint.h"
#include "core/mode.h"
#include "meta/localization_manager.h"
#include "meta/roulette.h"
#include "platform/assets/assets.h"

namespace tilegrove {

inline constexpr std::size_t kShapeTemplates = 95;
inline constexpr std::size_t kSlotsPerLevel = 7;

struct ModeSlot {
  Mode mode = Mode::Classic;
  int indexDifficultyBegin = 0;
  int challenges = 0;
};

struct PicturePiece {
  Footprint footprint;
  GridPosition corner;  // Of its bounding box, from the picture's lower left square.
};

struct Picture {
  const Image* image = nullptr;
  int size = 0;                      // Squares along a side.
  std::vector<PicturePiece> pieces;  // In dealing order.
};

struct Prices {
  int starting_coins = 0;
  std::array<int, kBoosters.size()> boosters{};
  std::array<int, kStoryLevels> story_levels{};
  std::array<int, RouletteScript::kPrizes> roulette_prizes{};
};

struct Settings {
  std::string advert_application_key;
  std::string leaderboard_id;
  std::filesystem::path font;
};

// Scenes point into it, so it must outlive them.
struct Content {
  // Throws `AssetError`.
  explicit Content(const std::filesystem::path& assets);
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;
  ~Content() = default;

  AssetFolder<Image> art;
  AssetFolder<Sound> sounds;
  LocalizationManager::PerLanguage<Translation> translations;
  std::vector<Footprint> shapes;
  std::filesystem::path challenge_map_file;
  std::vector<std::vector<ModeSlot>> challenge_map;  // By story level.
  std::vector<Picture> pictures;
  Prices prices;
  Settings settings;
};

}  // namespace tilegrove
