/*
 * Special pieces that answer a hit or a move in their own way. Crystals, maggots and butterflies
 * report to the current mode when they are gone, butterflies also hop between cells in timed
 * routines, and a flashlight changes colour instead of wearing down.
 */
#include "core/tile_kinds.h"

#include "core/board_manager.h"
#include "platform/scene/runtime.h"

namespace tilegrove {
namespace {

constexpr Duration kTakeOffTime = 350ms;
constexpr Duration kLandingTime = 250ms;
constexpr Duration kCatchTime = 250ms;

}  // namespace

void TileCrystal::ReportBreak() { BM.CurrentGameMode->CrystalRemove(crystal_ind); }

void TileMaggot::ReportBreak() { BM.CurrentGameMode->MaggotRemove(); }

void TileButterfly::Fly() {
  if (health > 0) Run(changePos());
}

void TileButterfly::SetState(ButterflyState state) {
  // A hop that ends after the catch must not interrupt the farewell.
  if (health > 0 || state == ButterflyState::Caught) {
    animator_.SetInt(kButterflyState, static_cast<int>(state));
  }
}

// Health is already spent here, and `SetState` lets only `Caught` through then. The mode hears of
// the catch after the animation has had its time.
Routine TileButterfly::die() {
  SetState(ButterflyState::Caught);
  co_await Wait(kCatchTime);
  BM.CurrentGameMode->ButterflyRemove();
}

Routine TileButterfly::changePos() {
  SetState(ButterflyState::TakingOff);
  co_await Wait(kTakeOffTime);
  // The butterfly may have been caught during the take-off, and then has no cell to leave.
  if (cell() == nullptr) co_return;

  // Free cells are listed before its own is opened, so the cell it leaves is not added to the
  // choice. No wait lies between the draw and `Close`, so two butterflies cannot pick the same
  // cell. On a full board it lands where it was.
  const std::vector<Cell*> free_cells = BM.cells.Where(&Cell::IsFree);
  if (!free_cells.empty()) {
    Cell& destination = *free_cells[runtime().host().random.Below(free_cells.size())];
    cell()->Open();
    object().MoveTo(destination.object(), SceneObject::Keep::LocalPosition);
    destination.Close();
  }
  SetState(ButterflyState::Landing);
  co_await Wait(kLandingTime);
  SetState(ButterflyState::Resting);
  BM.CurrentGameMode->checkButterfly();
}

// Health is left alone, so a hit never breaks this piece or frees its cell. With three sprites the
// index runs 0, 1, 2 and back to 0; the list must not be empty.
void TileFlashlight::TileDestroy() {
  runtime().host().debug_log("DMG");
  flashlight_ind = (flashlight_ind + 1) % flashlight_sprites.size();
  ShowColour();
}

}  // namespace tilegrove
