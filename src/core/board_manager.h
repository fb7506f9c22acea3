// The board and the game being played on it: starting and clearing a game (board_manager.cpp), its
// one outcome (board_outcome.cpp) and the boosters (board_boosters.cpp).
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/booster_piece.h"
#include "core/game_mode_base.h"
#include "core/grid.h"

namespace tilegrove {

class Hint;

// The pieces of one mosaic.
struct Game_7_diff {
  Pool game_7_shapes;
};

struct BoosterButton {
  Button* button = nullptr;
  Sprite* image = nullptr;
  const Image* sprite_at_rest = nullptr;
  Template<BoosterPiece> prefab;  // Empty for the booster that has no piece.
};

class BoardManager final : public Component {
 public:
  enum class State { NoGame, Open, Won, Lost };
  enum class Payment { Coins, Advert };

  using Component::Component;

  // Starting. A game that is still running is left first.
  void Game(Mode mode, int indexDifficultyBegin);
  void Game_Classic() { Game(Mode::Classic, 0); }
  void Game_4() { Game(Mode::Tower, 0); }
  // Pays what the game's outcome still owes, ends its routines and empties the play area.
  void LeaveGame();

  State state() const { return state_; }
  bool IsGameOpen() const { return state_ == State::Open; }
  // Open, or a lost tower level, which can still be continued.
  bool IsUndecided() const;

  // Where the dealt shapes are: the shapes panel, or the reserve panel while a booster piece is
  // out.
  SceneObject& ShapesHome() const { return piece_out_ ? *PanelShapesReserve : *PanelShapes; }
  std::vector<Shape*> DealtShapes() const { return ShapesHome().GetInChildren<Shape>(); }
  bool HasShapes() const { return !DealtShapes().empty(); }
  bool IsPieceOut() const { return piece_out_.has_value(); }

  // Ending. The first outcome of a game stands; the wins say whether this call was it.
  bool ConditionWin();
  bool ConditionWinTower();
  void ConditionLose();
  void ConditionLoseTower();
  // Gives the lost tower level back, with fresh shapes and a free booster piece.
  void ContinueLostTower();
  // Pays at once whatever the outcome has not paid yet; its panel, if not open yet, never opens.
  void SettleOutcome();
  void ShowBestScore() const;

  // Boosters. Pressing the button of the piece that is out puts it away.
  void Buster_1();
  void Buster_2(Payment payment = Payment::Coins);
  void Buster_3() { ToggleBooster(Booster::Plus); }
  void Buster_4() { ToggleBooster(Booster::Block); }
  void ResetBoosters();
  // For the piece, once it has struck.
  void FinishBoosterUse(Booster booster, bool free);

  GameManager* GM = nullptr;
  Hint* hint = nullptr;
  std::array<GameModeBase*, kModeCount> GameModes{};
  GameModeBase* CurrentGameMode = nullptr;  // The one started last.

  bool canShapeMove = false;
  // Counts drops and booster uses, so that a waiting check can tell it has been overtaken.
  int moves = 0;
  Grid cells;
  float cellDistance = 1;
  int classic_coins_bonus = 0;

  SceneObject* Board = nullptr;
  SceneObject* BrokenPieces = nullptr;  // Holds tiles while they fade.
  SceneObject* PanelShapes = nullptr;
  SceneObject* PanelShapesReserve = nullptr;
  SceneObject* Panel_score_game_0 = nullptr;
  SceneObject* Panel_counter_game_3 = nullptr;
  SceneObject* Panel_target_game_4 = nullptr;
  SceneObject* Panel_target_game_5 = nullptr;
  SceneObject* Panel_target_game_9 = nullptr;
  SceneObject* Panel_target_game_11 = nullptr;
  Label* TxtBestScore = nullptr;

  Template<Cell> prefabCell;
  Template<Tile> prefabBlock;
  Template<Tile> prefabCrystal;
  Pool Shapes;
  std::vector<Game_7_diff> game_7_shapes;

  std::array<BoosterButton, kBoosters.size()> boosters;
  const Image* sprBusterCancel = nullptr;

  const Image* sprCellUnselected_1 = nullptr;
  const Image* sprCellUnselected_2 = nullptr;
  const Image* sprCellSelected = nullptr;
  const Image* sprCellDanger = nullptr;
  const Image* sprCellWater = nullptr;
  const Image* sprCellWaterTarget = nullptr;
  const Image* sprCellWaterDotted = nullptr;
  const Image* sprCellStart = nullptr;
  const Image* sprCellFinish = nullptr;
  const Image* sprBlock = nullptr;
  const Image* sprCrystal = nullptr;

 private:
  void OnSceneClosing() override { SettleOutcome(); }

  bool Decide(State outcome);
  void PayNext();
  void OweClassicRewards();
  void KeepBestScore(int score) const;
  std::optional<int> BestScore() const;
  Routine win();
  Routine winTower();
  Routine lose();
  Routine ClassicCoinsCalc();

  void ToggleBooster(Booster booster);
  BoosterPiece& OfferPiece(Booster booster);
  void WithdrawPiece();
  // From the reserve panel, once the piece is used or put away.
  void ReturnShapes();
  void ReplaceShapes();
  Routine Buster2Ads();

  State state_ = State::NoGame;
  // What the outcome has yet to pay, in the order in which its routine would.
  std::deque<std::function<void()>> owed_;
  std::optional<Booster> piece_out_;
};

}  // namespace tilegrove
