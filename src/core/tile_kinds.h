// The pieces that modes put on the board, each with its own answer to a hit.
#pragma once

#include <vector>

#include "core/conventions.h"
#include "core/tile.h"

namespace tilegrove {

// A crystal that a tower level starts with. It breaks without a sound.
class TileCrystal final : public Tile {
 public:
  using Tile::Tile;

 private:
  void ReportBreak() override;
  void ShowBreak() override { animator_.SetBool(kFadeDown, true); }
};

class TileMaggot final : public Tile {
 public:
  using Tile::Tile;

 private:
  void ShowHealth() override { animator_.SetInt(kMaggotHealth, health); }
  void ReportBreak() override;
  void ShowBreak() override { ShowHealth(); }
};

class TileButterfly final : public Tile {
 public:
  using Tile::Tile;

  // Hops to a random free cell, unless it has been caught.
  void Fly();

 private:
  void ReportBreak() override { Run(die()); }
  void ShowBreak() override {}
  void SetState(ButterflyState state);
  Routine die();
  Routine changePos();
};

// Never breaks: a hit turns it to its next colour.
class TileFlashlight final : public Tile {
 public:
  using Tile::Tile;

  void TileDestroy() override;

  std::vector<const Image*> flashlight_sprites;
  std::size_t flashlight_ind = 0;

 private:
  void Start() override { ShowColour(); }
  void ShowColour() { sprite().image = flashlight_sprites.at(flashlight_ind); }
};

}  // namespace tilegrove
