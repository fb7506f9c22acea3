/*
 * Follows a piece from the hand to its end, with its parent telling the stage: a shape while it
 * waits or is dragged, a cell once landed, `BrokenPieces` after the last hit. Contacts set
 * `CellTarget` only in a shape, and hits count only in a cell. A broken tile frees its cell at
 * once, but its object stays for the fade.
 */
#include "core/tile.h"

#include "core/board_manager.h"
#include "core/conventions.h"
#include "core/shape.h"
#include "platform/scene/destroy.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

constexpr float kGlideSpeed = 20;  // World units a second.
constexpr Duration kBrokenLifetime = 1s;

}  // namespace

Tile::Tile(SceneObject& object, BoardManager& board)
    : Component(object),
      BM(board),
      animator_(*object.Get<Animator>()),
      sprite_(*object.Get<Sprite>()),
      collider_(*object.Get<Collider>()) {}

// Needs a `CellTarget`. Keeping the world position leaves the distance to the cell's centre in the
// local position, which `Glide` then shrinks to zero. The cell is closed before the glide, so a
// fit test made meanwhile already finds it taken.
void Tile::SetNewPos() {
  GetPosition(*CellTarget);
  object().MoveTo(CellTarget->object(), SceneObject::Keep::WorldPosition);
  object().order = kPieceOrder;
  collider_.seeks = {};
  CellTarget->Unselect();
  CellTarget->Close();
  Run(Glide());
}

void Tile::TileDestroy() {
  Cell* const lies_on = cell();
  if (lies_on == nullptr) return;
  if (--health > 0) {
    ShowHealth();
  } else {
    Break(*lies_on);
  }
}

void Tile::TileHover() { animator_.SetBool(kSwing, true); }

void Tile::TileUnHover() {
  if (health > 0) animator_.SetBool(kSwing, false);  // A broken tile goes on fading.
}

Cell* Tile::cell() const { return object().parent()->Get<Cell>(); }

void Tile::ShowHealth() {
  if (txt_health != nullptr) txt_health->ShowNumber(health);
}

void Tile::ReportBreak() {
  if (blockType == BlockType::blockCrystal) BM.CurrentGameMode->CrystalRemove(crystal_ind);
}

void Tile::ShowBreak() {
  animator_.SetBool(kFadeDown, true);
  BM.GM->AudioDestroyBlock();
}

// After landing the parent is a cell, `shape()` is null and further contacts change nothing. The
// target is set before the shape is told, because the shape counts targets.
void Tile::OnContact(SceneObject& other, std::string_view other_tag) {
  if (other_tag != kCellTag || shape() == nullptr) return;
  CellTarget = other.Get<Cell>();
  shape()->AddCollisionCount();
}

void Tile::OnContactExit(std::string_view other_tag) {
  if (other_tag == kBoosterTileTag) TileUnHover();
  if (other_tag != kCellTag || shape() == nullptr) return;
  CellTarget = nullptr;
  shape()->RemoveCollisionCount();
}

Shape* Tile::shape() const { return object().parent()->Get<Shape>(); }

// The report comes while the tile is still in its cell, so a mode can ask where it lay. Clearing
// `CellTarget` stops a glide still under way, which would otherwise pull the tile towards the
// origin of its new parent.
void Tile::Break(Cell& from) {
  ReportBreak();
  from.Open();
  collider_.enabled = false;
  object().MoveTo(*BM.BrokenPieces, SceneObject::Keep::WorldPosition);
  CellTarget = nullptr;
  ShowBreak();
  object().Add<Destroy>(kBrokenLifetime);
}

// Each frame shortens the offset by the step without changing its direction. At 60 frames a second
// the step is a third of a unit, so a tile half a unit away has a sixth left after one frame. The
// first pass has step 0 and only sets the collider; a tile already centred takes the first branch,
// which avoids dividing by zero.
Routine Tile::Glide() {
  Vec2& off_centre = object().position;
  float step = 0;
  while (CellTarget) {
    const float distance = Length(off_centre);
    off_centre = step >= distance ? Vec2{} : off_centre * (1 - step / distance);
    // A booster finds the tile in its cell even while it is still on its way there.
    collider_.offset = Vec2{} - off_centre;
    if (off_centre == Vec2{}) break;
    step = kGlideSpeed * Seconds(co_await NextFrame());
  }
}

}  // namespace tilegrove
