/*
 * Tracks which board tiles a dragged booster piece touches and hits them when it is dropped.
 * Contacts set or clear each booster tile's target, then have the parent piece recount. A drop
 * strikes through those targets and only then settles the payment and brings the dealt shapes
 * back.
 */
#include "core/booster_piece.h"

#include "core/board_manager.h"
#include "core/conventions.h"
#include "shell/game_manager.h"

namespace tilegrove {

void Buster_Tile::SetNewPos() {
  if (!CellTarget) return;
  BM.GM->AudioBusterUse();
  CellTarget->TileDestroy();
  // This must precede FinishBoosterUse: while a piece counts as out, ReturnShapes would look for
  // shapes in the reserve panel it has just emptied, and take the game for stuck.
  BM.ResetBoosters();
}

void Buster_Tile::Start() {
  if (txt_health != nullptr) txt_health->ShowNumber(health);
  if (blockType == BlockType::blockCrystal) object().Get<Sprite>()->image = BM.sprCrystal;
}

void Buster_Tile::OnContact(SceneObject& other, std::string_view other_tag) {
  if (other_tag != kTileTag || piece() == nullptr) return;
  // The tiles of parked shapes are tiles too, but not on the board.
  if (other.Get<Tile>()->cell() == nullptr) return;
  CellTarget = other.Get<Tile>();
  piece()->AddCollisionCount();
}

void Buster_Tile::OnContactExit(std::string_view other_tag) {
  if (other_tag != kTileTag || piece() == nullptr) return;
  CellTarget = nullptr;
  piece()->RemoveCollisionCount();
}

BoosterPiece* Buster_Tile::piece() const { return object().parent()->Get<BoosterPiece>(); }

void Striker::AddCollisionCount() {
  const std::vector<Tile*> targets = Targets();
  // Recounted from the targets rather than incremented, so a tile that swaps one target for
  // another counts once.
  TilesCollisionCount = static_cast<int>(targets.size());
  for (Tile* target : targets) target->TileHover();
}

// Tiles that are still touched keep swinging; the one that was left stops by itself.
void Striker::RemoveCollisionCount() { TilesCollisionCount = static_cast<int>(Targets().size()); }

bool Striker::Strike() {
  if (TilesCollisionCount <= 0) return false;
  for (Buster_Tile* tile : object().GetInChildren<Buster_Tile>()) tile->SetNewPos();
  return true;
}

std::vector<Tile*> Striker::Targets() const {
  std::vector<Tile*> targets;
  for (const Buster_Tile* tile : object().GetInChildren<Buster_Tile>()) {
    if (tile->CellTarget) targets.push_back(tile->CellTarget.get());
  }
  return targets;
}

bool BoosterPiece::Drop() {
  if (!BM.IsGameOpen() || !Strike()) return false;
  BM.FinishBoosterUse(booster_, /*free=*/ads);
  return true;
}

}  // namespace tilegrove
