/*
 * Turns a class name and an angle into the sorted list of cells that a shape covers. The class is
 * looked up in a table of drawings, its drawing is parsed into row and column offsets, and these
 * are turned by quarters as often as the angle asks. Nothing is cached, so each call parses and
 * turns afresh.
 */
#include "core/footprint.h"

#include <algorithm>
#include <array>

namespace tilegrove {
namespace {

// What a class makes of an angle that is not a whole number of quarter turns.
enum class OtherAngles { None, Same, Turned };

struct ShapeClass {
  std::string_view name;
  std::string_view drawn;
  OtherAngles other_angles = OtherAngles::None;
};

constexpr auto kShapeClasses = std::to_array<ShapeClass>({
    {"Shape", "#", OtherAngles::Same},
    {"Shape_02", "##", OtherAngles::Turned},
    {"Shape_03", "###"},
    {"Shape_04", "##/.#"},
    {"Shape_05", "####"},
    {"Shape_06", "###/.#."},
    {"Shape_07", "##/##", OtherAngles::Same},
    {"Shape_08", "###/..#"},
    {"Shape_09", "###/#.."},
    {"Shape_10", "##./.##"},
    {"Shape_11", ".##/##."},
    {"Shape_12", "#####"},
    {"Shape_13", ".#./###/.#.", OtherAngles::Same},
    {"Shape_14", "..#/###/..#"},
    {"Shape_15", "#.#/###"},
    {"Shape_16", "..#/..#/###"},
    {"Shape_17", ".##/##./.#."},
    {"Shape_18", "##./.##/.#."},
    {"Shape_19", ".#/.#/.#/##"},
    {"Shape_20", "#./#./#./##"},
    {"Shape_21", ".#/##/##"},
    {"Shape_22", "#./##/##"},
    {"Shape_23", ".#/##/#./#."},
    {"Shape_24", "#./##/.#/.#"},
    {"Shape_25", ".#/##/.#/.#"},
    {"Shape_26", "#./##/#./#."},
    {"Shape_27", "..#/###/#.."},
    {"Shape_28", "#../###/..#"},
    {"Shape_29", ".##/##./#.."},
    {"Shape_30", ".#/#.", OtherAngles::Turned},
    {"shape_31", "..#/.#./#.."},
});

constexpr std::array kQuarterTurns = {0.0F, 90.0F, 180.0F, 270.0F};

// A tile's column counted from the right becomes its row, and its old row becomes its column. In
// "##/.#", two wide, the tile at row 0, column 1 goes to 0, 0 and the result is ".#/##". The turn
// upsets the order, hence the sort.
Footprint TurnedClockwise(Footprint footprint) {
  const int width = Extent(footprint).column;
  for (GridPosition& tile : footprint) tile = {width - 1 - tile.column, tile.row};
  std::ranges::sort(footprint);
  return footprint;
}

}  // namespace

// The drawing starts with the top row, so the first row number is the count of slashes. "##/.#"
// starts at row 1 and gives (1,0), (1,1) and, after the slash, (0,1); sorting puts (0,1) first.
Footprint ParseFootprint(std::string_view drawn) {
  Footprint footprint;
  GridPosition at{static_cast<int>(std::ranges::count(drawn, '/')), 0};
  for (const char mark : drawn) {
    if (mark == '#') footprint.push_back(at);
    at = mark == '/' ? GridPosition{at.row - 1, 0} : at + Step(Direction::Right);
  }
  std::ranges::sort(footprint);
  return footprint;
}

Footprint FootprintOf(std::string_view shape_class, float angle) {
  const auto* const found = std::ranges::find(kShapeClasses, shape_class, &ShapeClass::name);
  if (found == kShapeClasses.end()) return {};

  // The match is exact, so 360 or -90 counts as another angle too. At 45 degrees "Shape_02" is
  // turned once and stands upright, "Shape" stays as drawn, and "Shape_03" yields an empty
  // footprint.
  auto turns = std::ranges::find(kQuarterTurns, angle) - kQuarterTurns.begin();
  if (turns == std::ssize(kQuarterTurns)) {
    if (found->other_angles == OtherAngles::None) return {};
    turns = found->other_angles == OtherAngles::Turned ? 1 : 0;
  }
  Footprint footprint = ParseFootprint(found->drawn);
  for (; turns > 0; --turns) footprint = TurnedClockwise(std::move(footprint));
  return footprint;
}

// Adds one to the highest row and column, which is right only while the offsets start at 0. An
// empty footprint gives 0 by 0.
GridPosition Extent(const Footprint& footprint) {
  GridPosition extent;
  for (const GridPosition tile : footprint) {
    extent = {std::max(extent.row, tile.row + 1), std::max(extent.column, tile.column + 1)};
  }
  return extent;
}

}  // namespace tilegrove
