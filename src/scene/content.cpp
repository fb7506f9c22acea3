/*
 * Loads the game's assets and refuses them unless they fit together. Each JSON file goes through
 * one wrapper that parses it, hands it to a reader and turns the failures of both into an
 * AssetError that names the file. Readers signal a broken rule by throwing, so a value that is
 * returned has passed its checks. Pictures come after the shapes and the art, because their reader
 * looks things up in both.
 */
#include "scene/content.h"

#include <algorithm>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "modes/picture_assembly_mode.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::size_t kMostPicturePieces = 8;  // A ninth would be dealt off the screen.
constexpr std::size_t kApplicationKeyDigits = 48;
constexpr std::size_t kSlotsOfThreeChallenges = 5;

// Throws invalid_argument without naming a file, because the readers do not know it. ReadJsonFile
// adds the name. The message is built even when the condition holds.
void Require(bool holds, const std::string& otherwise) {
  if (!holds) throw std::invalid_argument(otherwise);
}

// Returns whatever the reader returns. Parse errors are caught ahead of the general Json
// exception, their base class, which would otherwise take them and pass on their full text.
template <class Read>
auto ReadJsonFile(const fs::path& file, Read read) {
  try {
    return read(Json::parse(ReadAssetFile(file)));
  } catch (const Json::parse_error& error) {
    // The parser's own message quotes the file, which may hold a secret.
    throw AssetError(file, "malformed JSON at byte " + std::to_string(error.byte));
  } catch (const Json::exception& error) {
    // Covers what at() and get() throw inside a reader, such as a missing key or a value of the
    // wrong type.
    throw AssetError(file, error.what());
  } catch (const std::invalid_argument& error) {
    throw AssetError(file, error.what());
  }
}

// Hands the same list back, so the check can sit inside a range-for or a transform. The reference
// is good only as long as the parsed document.
const Json& ListOf(std::size_t count, const std::string& what, const Json& list) {
  Require(list.is_array() && list.size() == count, "needs " + std::to_string(count) + " " + what);
  return list;
}

int ReadCount(const Json& number, const std::string& what) {
  // The parser stores -1 as signed and 3.0 as floating point, so both are refused here, as is a
  // number in quotes.
  Require(number.is_number_unsigned() && number <= std::numeric_limits<int>::max(),
          "\"" + what + "\" takes whole numbers from 0 up");
  return number.get<int>();
}

// The length comes from the array, so a list that is too long or too short is refused before the
// transform could write past the end or leave entries unset.
template <std::size_t kCount>
void ReadCounts(const Json& parent, const std::string& name, std::array<int, kCount>& counts) {
  std::ranges::transform(ListOf(kCount, name, parent.at(name)), counts.begin(),
                         [&](const Json& number) { return ReadCount(number, name); });
}

std::vector<Footprint> ReadShapes(const Json& json) {
  std::vector<Footprint> shapes;
  for (const Json& entry : ListOf(kShapeTemplates, "shapes", json)) {
    const std::string name = "shape " + std::to_string(shapes.size());
    // The size is read before the push, so it is the position of this entry: the first must say 0,
    // the next 1.
    Require(entry.at("index") == shapes.size(), name + " is out of order");
    shapes.push_back(FootprintOf(entry.at("class").get<std::string>(), entry.at("angle")));
    // The footprint that is kept comes from the class and the angle. The drawing serves only as a
    // cross-check, so editing it alone makes the file fail.
    Require(!shapes.back().empty() &&
                shapes.back() == ParseFootprint(entry.at("drawn").get<std::string>()),
            name + " is not drawn as its class and angle say");
  }
  return shapes;
}

ModeSlot ReadSlot(const Json& entry, std::size_t index) {
  const auto count = [&](const char* name) { return ReadCount(entry.at(name), name); };
  // The cast accepts numbers that belong to no mode, so the range check must come before the slot
  // is used.
  const ModeSlot slot{static_cast<Mode>(count("mode")), count("indexDifficultyBegin"),
                      count("challenges")};
  Require(Number(slot.mode) < kModeCount && slot.mode != Mode::Classic && slot.mode != Mode::Tower,
          "mode " + std::to_string(Number(slot.mode)) + " is not a story mode");
  // Comparing the two conditions enforces both directions: with seven slots, index 6 must be
  // picture assembly and indices 0 to 5 must not be.
  Require((slot.mode == Mode::PictureAssembly) == (index + 1 == kSlotsPerLevel),
          "the last slot of a level, and no other, must be mode 7");
  // Indices 0 to 4 have three challenges and 5 and 6 have one, which makes 17 in a level.
  Require(slot.challenges == (index < kSlotsOfThreeChallenges ? 3 : 1),
          "the first five slots of a level have three challenges, the others one");
  return slot;
}

std::vector<std::vector<ModeSlot>> ReadChallengeMap(const Json& json) {
  std::vector<std::vector<ModeSlot>> map;
  for (const Json& level : ListOf(kStoryLevels, "story levels", json)) {
    // The reference is used only until the next emplace_back, which may move the vectors.
    std::vector<ModeSlot>& slots = map.emplace_back();
    for (const Json& entry : ListOf(kSlotsPerLevel, "slots in each level", level)) {
      slots.push_back(ReadSlot(entry, slots.size()));
    }
  }
  return map;
}

// Splits squares into a shape and a place. The lowest row and the lowest column are found
// separately, so the corner itself may be uncovered. Squares (3,1), (3,2) and (2,1) give the
// corner (2,1) and the offsets (1,0), (1,1) and (0,0).
PicturePiece PieceOf(Footprint squares) {
  const GridPosition corner{std::ranges::min(squares, {}, &GridPosition::row).row,
                            std::ranges::min(squares, {}, &GridPosition::column).column};
  for (GridPosition& square : squares) square = square - corner;
  // Gives a set of squares one order however it was read, as the comparison with the game's shapes
  // needs.
  std::ranges::sort(squares);
  return {std::move(squares), corner};
}

// Each letter of the cut is a piece, dealt in alphabetical order.
std::vector<PicturePiece> ReadCut(const Json& cut, int size) {
  std::map<char, Footprint> squares;
  // Lowered before each use, so with a size of 5 the first line is row 4, the top, and the last is
  // row 0.
  int row = size;
  for (const Json& line : ListOf(static_cast<std::size_t>(size), "rows in a cut", cut)) {
    const auto letters = line.get<std::string>();
    Require(std::ssize(letters) == size, "the row \"" + letters + "\" has the wrong length");
    --row;
    // Any character counts as a letter, a dot or a blank too, so each square of the picture
    // belongs to exactly one piece.
    for (int column = 0; const char letter : letters) squares[letter].push_back({row, column++});
  }
  std::vector<PicturePiece> pieces;
  pieces.reserve(squares.size());
  for (const auto& [letter, covered] : squares) pieces.push_back(PieceOf(covered));
  return pieces;
}

std::vector<Picture> ReadPictures(const Json& json, const Content& content) {
  const LevelTable& frames = PictureAssemblyLevels();
  std::vector<Picture> pictures;
  for (const Json& entry : ListOf(frames.size(), "pictures", json)) {
    // Must be read before the emplace_back below, while the size is still this picture's index.
    const Level& frame = frames[pictures.size()];
    // The margin is taken off both sides: a frame of 10 with a margin of 2 would leave 6 squares.
    const int size = frame.Size() - 2 * FrameMargin(frame);
    const Picture& picture = pictures.emplace_back(
        Picture{content.art.Get(entry.at("image")), size, ReadCut(entry.at("cut"), size)});
    const std::string& name = picture.image->name;
    Require(picture.pieces.size() <= kMostPicturePieces, name + " has too many pieces");
    for (const PicturePiece& piece : picture.pieces) {
      // Compares offsets only, so where the piece lies in the picture does not matter.
      Require(std::ranges::count(content.shapes, piece.footprint) > 0,
              name + " has a piece that is none of the game's shapes");
    }
  }
  return pictures;
}

Prices ReadPrices(const Json& json) {
  Prices prices{.starting_coins = ReadCount(json.at("starting_coins"), "starting_coins")};
  ReadCounts(json, "boosters", prices.boosters);
  ReadCounts(json, "story_levels", prices.story_levels);
  ReadCounts(json, "roulette_prizes", prices.roulette_prizes);
  return prices;
}

Settings ReadSettings(const Json& json) {
  // Only the advert key may be left out; at() throws when either of the others is missing.
  Settings settings{json.value("advert_application_key", ""), json.at("leaderboard_id"),
                    json.at("font").get<std::string>()};
  const std::string& key = settings.advert_application_key;
  Require(key.empty() || (key.size() == kApplicationKeyDigits &&
                          key.find_first_not_of("0123456789abcdef") == std::string::npos),
          "\"advert_application_key\" must be empty or 48 lowercase hexadecimal digits");
  return settings;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. The art
// and the shapes must be declared before the pictures, whose reader uses them through this, and
// the challenge map's path before the map.
Content::Content(const fs::path& assets)
    : art(assets / "art"),
      sounds(assets / "sound"),
      translations{Translation(assets / "text" / "ru"), Translation(assets / "text" / "en")},
      shapes(ReadJsonFile(assets / "data" / "shapes.json", ReadShapes)),
      challenge_map_file(assets / "data" / "challenge_map.json"),
      challenge_map(ReadJsonFile(challenge_map_file, ReadChallengeMap)),
      pictures(ReadJsonFile(assets / "data" / "pictures.json",
                            [this](const Json& json) { return ReadPictures(json, *this); })),
      prices(ReadJsonFile(assets / "data" / "prices.json", ReadPrices)),
      settings(ReadJsonFile(assets / "data" / "settings.json", ReadSettings)) {}

}  // namespace tilegrove
