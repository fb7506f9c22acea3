// Two kinds of piece that a mosaic template may carry in place of the usual ones. None of the ten
// mosaics does.
#pragma once

#include "core/board_manager.h"
#include "core/conventions.h"

namespace tilegrove {

// Breaks silently, reports no crystal and does not note where it landed.
class Game_7_Tile final : public Tile {
 public:
  using Tile::Tile;

 private:
  void ReportBreak() override {}
  void ShowBreak() override { animator_.SetBool(kFadeDown, true); }
  void GetPosition(const Cell& /*target*/) override {}
};

// Strikes like a booster piece, for nothing, and then asks for a deal. Its booster tiles report no
// contacts, so whether a drop is taken depends on the count that its template gives it.
class Game_7_Shape final : public Striker {
 public:
  using Striker::Striker;

  void AddCollisionCount() override {
    if (++TilesCollisionCount <= 0) return;
    for (Tile* target : Targets()) target->TileHover();
  }
  void RemoveCollisionCount() override {
    --TilesCollisionCount;
    for (Tile* target : Targets()) target->TileUnHover();
  }

 private:
  bool Drop() override {
    if (!Strike()) return false;
    BM.CurrentGameMode->ShapesGenerate();
    return true;
  }
};

}  // namespace tilegrove
