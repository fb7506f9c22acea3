// The booster buttons. While a booster piece is out, the dealt shapes wait in the reserve panel.
#include <algorithm>

#include "core/board_manager.h"
#include "meta/hint.h"
#include "meta/task_manager.h"
#include "shell/game_manager.h"

namespace tilegrove {
namespace {

// Long enough for the fresh shapes to be dealt and tested.
constexpr Duration kFreePieceDelay = 150ms;

// Each shape keeps its slot, since the two panels differ only in where they stand.
void MoveShapes(const SceneObject& from, SceneObject& to) {
  for (Shape* shape : from.GetInChildren<Shape>()) {
    shape->ReturnToSlot();
    shape->object().MoveTo(to, SceneObject::Keep::LocalPosition);
  }
}

}  // namespace

void BoardManager::Buster_1() {
  if (!IsGameOpen() || !HasShapes()) return;  // An empty shelf is about to be dealt for free.
  if (!GM->RemoveCoins(GM->BusterCost[Number(Booster::NewShapes)])) {
    return hint->GetHint(HintId::NotEnoughCoins);
  }
  ReplaceShapes();
  GM->TM->TaskCheckReward(1, TaskSlot::BoosterUsed);
}

void BoardManager::Buster_2(Payment payment) {
  if (payment == Payment::Advert && piece_out_ != Booster::OneCell) {
    Run(Buster2Ads());
  } else {
    ToggleBooster(Booster::OneCell);
  }
}

void BoardManager::ResetBoosters() {
  piece_out_.reset();
  for (const BoosterButton& booster : boosters) {
    booster.button->SetInteractable(true);
    booster.image->image = booster.sprite_at_rest;
  }
}

void BoardManager::FinishBoosterUse(Booster booster, bool free) {
  if (!free) {
    GM->RemoveCoins(GM->BusterCost[Number(booster)]);
    GM->TM->TaskCheckReward(1, TaskSlot::BoosterUsed);
  }
  ReturnShapes();
}

void BoardManager::ToggleBooster(Booster booster) {
  if (piece_out_ == booster) return WithdrawPiece();
  if (!IsGameOpen()) return;
  if (GM->coins < GM->BusterCost[Number(booster)]) return hint->GetHint(HintId::NotEnoughCoins);
  OfferPiece(booster);
}

BoosterPiece& BoardManager::OfferPiece(Booster booster) {
  WithdrawPiece();
  piece_out_ = booster;
  const BoosterButton& offered = boosters[Number(booster)];
  for (const BoosterButton& other : boosters) other.button->SetInteractable(&other == &offered);
  offered.image->image = sprBusterCancel;
  MoveShapes(*PanelShapes, *PanelShapesReserve);
  return offered.prefab(*PanelShapes);
}

void BoardManager::WithdrawPiece() {
  if (!piece_out_) return;
  PanelShapes->DestroyChildren();
  ResetBoosters();
  ReturnShapes();
}

void BoardManager::ReturnShapes() {
  MoveShapes(*PanelShapesReserve, *PanelShapes);
  // With no shape to pick up, a deal or a loss is waiting, and the board it goes by is no more.
  if (IsGameOpen() && std::ranges::none_of(DealtShapes(), &Shape::enabled)) {
    ++moves;
    CurrentGameMode->CheckAgain();
  }
}

void BoardManager::ReplaceShapes() {
  ShapesHome().DestroyChildren();
  ++moves;
  CurrentGameMode->ShapesGenerate();
}

Routine BoardManager::Buster2Ads() {
  ReplaceShapes();
  co_await Wait(kFreePieceDelay);
  if (IsGameOpen()) OfferPiece(Booster::OneCell).ads = true;  // A fresh shape may have won.
}

}  // namespace tilegrove
