// Positions and observations that the tests of several game modes share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/game_driver.h"

namespace tilegrove {

using Strings = std::vector<std::string>;
using Cells = std::vector<GridPosition>;

// From a story game's outcome to its panel.
inline constexpr Duration kPanelDelay = 1s;

// One gap in every row, column and box, no two of them side by side.
inline Cells ScatteredGaps() {
  return {{0, 1}, {1, 4}, {2, 7}, {3, 2}, {4, 5}, {5, 8}, {6, 3}, {7, 6}, {8, 0}};
}

inline void FillAllBut(GameDriver& game, const Cells& gaps) {
  game.Fill([&](GridPosition cell) { return std::ranges::count(gaps, cell) == 0; });
}

// Leaves room for single tiles only: in the scattered gaps and in `spare`, which completes nothing.
inline void Crowd(GameDriver& game, GridPosition spare) {
  Cells gaps = ScatteredGaps();
  gaps.push_back(spare);
  FillAllBut(game, gaps);
}

// Deals a single tile and the shape `other`, and drops the tile.
inline bool DropTile(GameDriver& game, GridPosition cell, int other = kSingleTile) {
  return game.Drag(*game.Deal({kSingleTile, other}).front(), cell);
}

// The same with nothing left to play afterwards.
inline bool DropLastTile(GameDriver& game, GridPosition cell) {
  return game.Drag(game.Deal(kSingleTile), cell);
}

inline void CompleteRow(GameDriver& game, int row) {
  game.FillRow(row, /*except=*/{0});
  EXPECT_TRUE(DropTile(game, {row, 0}));
}

inline void CompleteColumn(GameDriver& game, int column) {
  game.Fill([&](GridPosition cell) { return cell.column == column && cell.row != 0; });
  EXPECT_TRUE(DropTile(game, {0, column}));
}

// Row 4 and the middle box, with one drop.
inline void CompleteTwoGroupsThroughTheCentre(GameDriver& game) {
  constexpr GridPosition kGap{4, 3};
  game.Fill([&](GridPosition cell) {
    return cell != kGap && (cell.row == 4 || (cell.row / 3 == 1 && cell.column / 3 == 1));
  });
  EXPECT_TRUE(DropTile(game, kGap));
}

// Lets that time pass; the panel must open at its very end.
inline testing::AssertionResult OpensAfter(GameDriver& game, std::string_view panel,
                                           Duration time) {
  game.Advance(time - 1ms);
  if (game.Shows(panel)) return testing::AssertionFailure() << panel << " opened early";
  game.Advance(1ms);
  if (!game.Shows(panel)) return testing::AssertionFailure() << panel << " did not open";
  return testing::AssertionSuccess();
}

// Waits for whatever is under way; the game must then still be there to play.
inline bool GoesOn(GameDriver& game) {
  game.Settle();
  return game.board().IsGameOpen() && game.board().canShapeMove;
}

inline Cells Occupied(const GameDriver& game) {
  Cells occupied;
  for (const Cell* cell : game.board().cells.Where(&Cell::IsOccupied)) {
    occupied.push_back(cell->position);
  }
  return occupied;
}

inline Cells CellsShowing(const GameDriver& game, std::string_view look) {
  Cells showing;
  for (const Cell* cell : game.board().cells) {
    if (game.LookOf(cell->position) == look) showing.push_back(cell->position);
  }
  return showing;
}

// The name of the picture that the piece on a cell shows, or "".
inline std::string PieceOn(const GameDriver& game, GridPosition cell) {
  const Tile* piece = game.CellAt(cell).Piece();
  return piece != nullptr ? piece->sprite().image->name : "";
}

inline const Sprite& TopSprite(const SceneObject& object) {
  const Sprite* top = nullptr;
  for (const auto& component : object.components()) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(component.get())) top = sprite;
  }
  if (top == nullptr) throw std::runtime_error(object.name() + " shows nothing");
  return *top;
}

// A row of objectives from the left: each one's picture, followed by its count if it has one.
inline Strings Icons(const GameDriver& game, std::string_view row) {
  Strings icons;
  if (!game.Shows(row)) return icons;
  for (const auto& icon : game.Find(row)->children()) {
    icons.push_back(TopSprite(*icon).image->name);
    for (const Label* count : icon->GetInChildren<Label>()) icons.back() += " " + count->text;
  }
  return icons;
}

inline bool IsDimmed(const Shape& shape) { return shape.object().Child(0).pose.opacity < 1; }

inline std::vector<Footprint> Dealt(const GameDriver& game) {
  std::vector<Footprint> dealt;
  for (const Shape* shape : game.Shapes()) dealt.push_back(shape->footprint);
  return dealt;
}

// From indices into `BoardManager::Shapes`.
inline std::vector<Footprint> Footprints(const std::vector<std::size_t>& shapes) {
  std::vector<Footprint> footprints(shapes.size());
  std::ranges::transform(shapes, footprints.begin(),
                         [](std::size_t shape) { return ShippedContent().shapes.at(shape); });
  return footprints;
}

inline std::string ChallengeKey(std::size_t level, std::size_t slot, std::size_t challenge) {
  return "story_progress_p0_l" + std::to_string(level) + "_m" + std::to_string(slot) + "_c" +
         std::to_string(challenge);
}

}  // namespace tilegrove
