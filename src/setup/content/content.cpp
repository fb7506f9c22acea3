/*
 * Loads the game's assets and checks them against the rules that the game relies on. Control runs
 * from the constructor through a wrapper for each JSON file into a reader, which descends through
 * helpers that check a field's presence and type before using it. A broken rule travels back up as
 * invalid_argument, gathering the names of the entries around it, until the wrapper adds the file
 * and throws AssetError. The order of loading matters, since pictures are checked against shapes
 * and art loaded earlier.
 */
#include "setup/content/content.h"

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

// The readers' one way to reject data. ReadJsonFile converts invalid_argument and nothing else, so
// other checks should throw the same type.
void Require(bool holds, const std::string& otherwise) {
  if (!holds) throw std::invalid_argument(otherwise);
}

// Puts the name of an entry before whatever is wrong with it.
template <class Read>
auto Within(const std::string& entry, Read read) {
  // Nested calls build a path from the inside out: a slot without a mode ends up as story level 2:
  // slot 6: "mode" is missing.
  try {
    return read();
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(entry + ": " + error.what());
  }
}

// The parser's own messages quote the file, which may hold a secret.
Json Parse(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw std::invalid_argument("malformed JSON at byte " + std::to_string(error.byte));
  } catch (const Json::out_of_range&) {
    // The library reports a number too large for a double, such as 1e999, with this type and not
    // as a parse error, and that message quotes the number.
    throw std::invalid_argument("malformed JSON: a number is too large");
  }
}

// Json's own exceptions are not caught here: Parse converts those of the parser, and readers must
// check a value before at() or get() could throw. The result has the type that the reader returns.
template <class Read>
auto ReadJsonFile(const fs::path& file, Read read) {
  try {
    return read(Parse(ReadAssetFile(file)));
  } catch (const std::invalid_argument& error) {
    throw AssetError(file, error.what());
  }
}

const Json& Field(const Json& parent, const std::string& name) {
  // contains() is false for anything but an object, so a list or a number in the wrong place is
  // reported as a missing field and at() below cannot throw.
  Require(parent.contains(name), "\"" + name + "\" is missing");
  return parent.at(name);
}

std::string ReadText(const Json& parent, const std::string& name) {
  const Json& text = Field(parent, name);
  Require(text.is_string(), "\"" + name + "\" takes a text in quotes");
  return text.get<std::string>();
}

// Returns its argument, so the check can wrap a list where it is used. The reference lasts only as
// long as the parsed document.
const Json& ListOf(std::size_t count, const std::string& what, const Json& list) {
  Require(list.is_array() && list.size() == count, "needs " + std::to_string(count) + " " + what);
  return list;
}

int AsCount(const Json& number, const std::string& what) {
  // The type is tested first. The parser keeps -1 as signed and 3.0 as floating point, so neither
  // passes as a count.
  Require(number.is_number_unsigned() && number <= std::numeric_limits<int>::max(),
          "\"" + what + "\" takes whole numbers from 0 up");
  return number.get<int>();
}

int ReadCount(const Json& parent, const std::string& name) {
  return AsCount(Field(parent, name), name);
}

// The array fixes how many numbers the list must have, so the transform fills it exactly and never
// writes past its end.
template <std::size_t kCount>
void ReadCounts(const Json& parent, const std::string& name, std::array<int, kCount>& counts) {
  std::ranges::transform(ListOf(kCount, name, Field(parent, name)), counts.begin(),
                         [&](const Json& number) { return AsCount(number, name); });
}

Footprint ReadShape(const Json& entry, std::size_t index) {
  // A value of another type, such as "3" in quotes, compares unequal and is reported as out of
  // order too.
  Require(Field(entry, "index") == index, "is out of order");
  Footprint shape =
      FootprintOf(ReadText(entry, "class"), static_cast<float>(ReadCount(entry, "angle")));
  // The drawing is there to be compared; the shape returned comes from the class and the angle.
  // Changing one without the other makes the file fail.
  Require(!shape.empty() && shape == ParseFootprint(ReadText(entry, "drawn")),
          "is not drawn as its class and angle say");
  return shape;
}

// Entries are numbered from 0.
template <class Read>
auto ReadEach(std::size_t count, const std::string& noun, const Json& list, Read read) {
  // The element type follows from the reader, so the same loop yields shapes, pictures, slots or,
  // when nested, whole levels.
  std::vector<std::invoke_result_t<Read, const Json&, std::size_t>> items;
  for (const Json& entry : ListOf(count, noun + "s", list)) {
    // Taken before the push, so it is the entry's position both in the message and for the reader.
    const std::size_t index = items.size();
    items.push_back(Within(noun + " " + std::to_string(index), [&] { return read(entry, index); }));
  }
  return items;
}

std::vector<Footprint> ReadShapes(const Json& json) {
  return ReadEach(kShapeTemplates, "shape", json, ReadShape);
}

ModeSlot ReadSlot(const Json& entry, std::size_t index) {
  // Braces evaluate from left to right, so the first missing field in this order is the one
  // reported. The cast accepts any number, which is why the range check follows at once.
  const ModeSlot slot{static_cast<Mode>(ReadCount(entry, "mode")),
                      ReadCount(entry, "indexDifficultyBegin"), ReadCount(entry, "challenges")};
  Require(Number(slot.mode) < kModeCount && slot.mode != Mode::Classic && slot.mode != Mode::Tower,
          "mode " + std::to_string(Number(slot.mode)) + " is not a story mode");
  // An equality of two conditions, so it fails both for a last slot of another mode and for
  // picture assembly anywhere before it.
  Require((slot.mode == Mode::PictureAssembly) == (index + 1 == kSlotsPerLevel),
          "the last slot of a level, and no other, must be mode 7");
  // Indices 0 to 4 take three and the other two take one, 17 challenges in a level.
  Require(slot.challenges == (index < kSlotsOfThreeChallenges ? 3 : 1),
          "the first five slots of a level have three challenges, the others one");
  return slot;
}

std::vector<std::vector<ModeSlot>> ReadChallengeMap(const Json& json) {
  return ReadEach(kStoryLevels, "story level", json, [](const Json& level, std::size_t /*index*/) {
    return ReadEach(kSlotsPerLevel, "slot", level, ReadSlot);
  });
}

// Moves the squares to the origin and remembers where they were. Squares (4,2) and (3,3) have the
// corner (3,2), which neither covers, and become (1,0) and (0,1).
PicturePiece PieceOf(Footprint squares) {
  const GridPosition corner{std::ranges::min(squares, {}, &GridPosition::row).row,
                            std::ranges::min(squares, {}, &GridPosition::column).column};
  for (GridPosition& square : squares) square = square - corner;
  // ReadCut collects squares from the top row down. Sorting removes that order, so that a piece
  // can equal a shape of the game.
  std::ranges::sort(squares);
  return {std::move(squares), corner};
}

// Each letter of the cut is a piece, dealt in alphabetical order.
std::vector<PicturePiece> ReadCut(const Json& cut, int size) {
  std::map<char, Footprint> squares;
  int row = size;
  for (const Json& line : ListOf(static_cast<std::size_t>(size), "rows in a cut", cut)) {
    // A row that is not text is left to the length check below; get() would throw a Json type
    // error, which ReadJsonFile does not convert.
    const std::string letters = line.is_string() ? line.get<std::string>() : "";
    Require(std::ssize(letters) == size, "needs " + std::to_string(size) + " letters in each row");
    --row;
    // Every character names a piece, even a dot or a blank, so the pieces cover the whole picture
    // without overlapping.
    for (int column = 0; const char letter : letters) squares[letter].push_back({row, column++});
  }
  std::vector<PicturePiece> pieces;
  pieces.reserve(squares.size());
  for (const auto& [letter, covered] : squares) pieces.push_back(PieceOf(covered));
  return pieces;
}

// Messages here leave out which picture is meant, because ReadEach puts its number in front.
Picture ReadPicture(const Json& entry, const Level& frame, const Content& content) {
  // The picture fills the frame inside its margin, which is taken off twice: 10 squares with a
  // margin of 2 would leave 6.
  const int size = frame.Size() - 2 * FrameMargin(frame);
  Picture picture{content.art.Get(ReadText(entry, "image")), size,
                  ReadCut(Field(entry, "cut"), size)};
  Require(picture.pieces.size() <= kMostPicturePieces, "has too many pieces");
  for (const PicturePiece& piece : picture.pieces) {
    // The corner plays no part, so a piece may lie anywhere in the picture as long as its form is
    // one of the shapes.
    Require(std::ranges::count(content.shapes, piece.footprint) > 0,
            "has a piece that is none of the game's shapes");
  }
  return picture;
}

// There must be exactly one picture for each level of the table, matched by position, so adding a
// level calls for a new picture as well.
std::vector<Picture> ReadPictures(const Json& json, const Content& content) {
  const LevelTable& frames = PictureAssemblyLevels();
  return ReadEach(frames.size(), "picture", json, [&](const Json& entry, std::size_t index) {
    return ReadPicture(entry, frames[index], content);
  });
}

Prices ReadPrices(const Json& json) {
  Prices prices{.starting_coins = ReadCount(json, "starting_coins")};
  ReadCounts(json, "boosters", prices.boosters);
  ReadCounts(json, "story_levels", prices.story_levels);
  ReadCounts(json, "roulette_prizes", prices.roulette_prizes);
  return prices;
}

Settings ReadSettings(const Json& json) {
  constexpr const char* kKeyField = "advert_application_key";
  // Only the advert key is optional. When it is present it must still be text.
  Settings settings{json.contains(kKeyField) ? ReadText(json, kKeyField) : "",
                    ReadText(json, "leaderboard_id"), ReadText(json, "font")};
  const std::string& key = settings.advert_application_key;
  Require(key.empty() || (key.size() == kApplicationKeyDigits &&
                          key.find_first_not_of("0123456789abcdef") == std::string::npos),
          "\"advert_application_key\" must be empty or 48 lowercase hexadecimal digits");
  return settings;
}

}  // namespace

// Initialisation follows the declaration order in the class. Moving the pictures above the art or
// the shapes there would let ReadPictures use members that do not exist yet, and the challenge map
// needs its path first. The first failure stops the loading.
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
