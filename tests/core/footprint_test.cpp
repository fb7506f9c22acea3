/*
 * Checks the shapes as sets of cells: how a class name and an angle become a footprint, that the
 * shipped list holds each form once, and that the fit test finds a footprint's place on the board.
 * FootprintOf gives the expected forms, and the later tests use the shipped ones on a real grid.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/classic_game.h"

namespace tilegrove {
namespace {

TEST(Footprints, TurnClockwiseAndSomeClassesHaveAFormAtAnyAngle) {
  struct Case {
    const char* shape_class;
    float angle;
    Footprint tiles;
  };
  // A quarter turn maps a footprint to cells counted from zero again. An angle between quarters
  // yields an empty footprint, except for the classes that have a form there.
  const std::vector<Case> cases = {
      {"Shape_19", 0, {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"Shape_19", 90, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}},
      {"Shape_19", 180, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}},
      {"Shape_19", 270, {{0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"Shape_27", 180, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},
      {"Shape_28", 270, {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}}},
      {"Shape", 45, {{0, 0}}},
      {"Shape_07", 45, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {"Shape_02", 45, {{0, 0}, {1, 0}}},
      {"Shape_30", 90.5F, {{0, 1}, {1, 0}}},
      {"Shape_03", 90.5F, {}},
      {"Shape_31", 0, {}},
  };
  for (const auto& [shape_class, angle, tiles] : cases) {
    EXPECT_EQ(FootprintOf(shape_class, angle), tiles) << shape_class << " at " << angle;
  }
}

TEST(Footprints, TheShapesAreEveryFormOfEveryClassOnce) {
  std::set<Footprint> forms;
  for (int number = 1; number <= 31; ++number) {
    std::string name = (number < 10 ? "Shape_0" : "Shape_") + std::to_string(number);
    if (number == 1) name = "Shape";
    // Lower case matters: "Shape_31" has no footprint in the table above.
    if (number == 31) name = "shape_31";
    for (const float angle : {0.0F, 90.0F, 180.0F, 270.0F}) forms.insert(FootprintOf(name, angle));
  }
  // 31 names at four angles give 124 results; the set drops those that look the same when turned.
  EXPECT_EQ(forms.size(), 95);
  EXPECT_THAT(ShippedContent().shapes, testing::UnorderedElementsAreArray(forms));
}

TEST(Footprints, EveryShapeFitsAHoleOfItsOwnFormInTheFarCornerAndNoOtherOfItsSizeDoes) {
  ClassicGame game;
  const Grid& cells = game.board().cells;
  const std::vector<Footprint>& shapes = ShippedContent().shapes;
  for (const Footprint& hole : shapes) {
    for (Cell* cell : cells) cell->Close();
    for (const GridPosition tile : hole) {
      // The hole's far corner lands on {8, 8}: a hole of extent {2, 2} starts at {7, 7}.
      game.CellAt(GridPosition{9, 9} - Extent(hole) + tile).Open();
    }
    for (const Footprint& shape : shapes) {
      // A smaller shape may well fit inside the hole, so it proves nothing.
      if (shape.size() < hole.size()) continue;
      ASSERT_EQ(cells.FitsAnywhere(shape), shape == hole);
    }
  }
}

TEST(Footprints, AShapeDoesNotWrapRoundTheBoardsEdge) {
  ClassicGame game;
  // Counted row by row these are cells 35 and 36, neighbours by number but not on the board.
  FillAllBut(game, {{3, 8}, {4, 0}});
  EXPECT_FALSE(game.Deal(kDominoAcross).CheckPlaceFree());
  EXPECT_TRUE(game.Deal(kSingleTile).CheckPlaceFree());
}

}  // namespace
}  // namespace tilegrove
