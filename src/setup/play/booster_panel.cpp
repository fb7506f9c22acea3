// The four booster buttons with their prices, and the pieces that three of them offer.
#include "core/conventions.h"
#include "setup/blueprint.h"
#include "setup/kit/clips.h"

namespace tilegrove {
namespace {

// Shared with the price counters, which hang 120 below, at -880.
constexpr float kButtonsY = -760;
constexpr float kSpacing = 244;
// Low enough that a mere tap, which lifts the piece, does not bring its top row onto the board.
constexpr Vec2 kPieceSlot{0, -0.25F};
// Looked up by `Number(booster)`, so the order here must follow the boosters' numbers.
constexpr std::array<std::string_view, kBoosters.size()> kPieces = {"", "#", ".#./###/.#.",
                                                                    "###/###/###"};

// Each button's callback ends here. A value outside the four cases leaves the switch and does
// nothing.
void Press(BoardManager& board, Booster booster) {
  switch (booster) {
    case Booster::NewShapes:
      return board.Buster_1();
    case Booster::OneCell:
      return board.Buster_2();
    case Booster::Plus:
      return board.Buster_3();
    case Booster::Block:
      return board.Buster_4();
  }
}

// Returns a callable that builds a new piece under the given parent at each call. The footprint is
// parsed once, when the template is made, and kept by value. The board is held by reference and
// the image by pointer, so both must outlive the template.
Template<BoosterPiece> Piece(BoardManager& board, Booster booster, std::string_view drawn,
                             const Image* look) {
  return [&board, booster, footprint = ParseFootprint(drawn),
          look](SceneObject& parent) -> BoosterPiece& {
    SceneObject& object = parent.AddChild("booster piece", kPieceSlot);
    for (const GridPosition place : footprint) {
      SceneObject& tile = object.AddChild("booster tile", PlaceInShape(footprint, place));
      tile.Add<Sprite>(look, look->size);
      tile.Add<Collider>(kBoosterTileTag, Vec2{1, 1}).seeks = kTileTag;
      tile.Add<Buster_Tile>(board);
    }
    object.Add<Animator>().entrance = clips::PopIn();
    return object.Add<BoosterPiece>(board, PixelSizeOf(footprint), booster);
  };
}

}  // namespace

void BuildBoosterPanel(const Blueprint& plan) {
  BoardManager& board = plan.board;
  const Kit& kit = plan.kit;
  SceneObject& panel = kit.Bar("booster panel");
  for (const Booster booster : kBoosters) {
    const std::size_t i = Number(booster);
    const std::string number = std::to_string(i + 1);
    // Centres four buttons on zero: 1.5 is half of 4 - 1, so the x values are -366, -122, 122 and
    // 366. A different number of boosters needs another middle.
    const float x = (static_cast<float>(i) - 1.5F) * kSpacing;
    BoosterButton& made = board.boosters[i];
    made.button = &kit.Round(
        panel, "booster " + number, "booster_" + number, {x, kButtonsY},
        [&board, booster] { Press(board, booster); }, 184);
    made.image = made.button->icon->Get<Sprite>();
    // Read from the icon that `Round` has just made, so it has to come after the button.
    made.sprite_at_rest = made.image->image;
    // A booster without a drawing gets no prefab, and its button works through `Press` alone.
    if (!kPieces[i].empty()) {
      made.prefab = Piece(board, booster, kPieces[i], kit.Art("booster_tile"));
    }
    plan.hub.TxtCoinsBuster[i] = &kit.Counter(panel, "coin", {x, kButtonsY - 120}, {164, 68});
  }
  board.sprBusterCancel = kit.Art("booster_cancel");
  plan.hub.Panel_Busters = &panel;
}

}  // namespace tilegrove
