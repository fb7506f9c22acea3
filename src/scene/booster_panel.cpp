// The four booster buttons with their prices, and the pieces that three of them offer.
#include "core/conventions.h"
#include "scene/blueprint.h"
#include "scene/clips.h"

namespace tilegrove {
namespace {

constexpr float kButtonsY = -760;
constexpr float kSpacing = 244;

// Returns a factory, not a piece. The drawing is parsed once, here, and the closure keeps its own
// copy of the footprint, but the board and the image are held by reference and pointer and must
// outlive the factory.
Template<BoosterPiece> Piece(BoardManager& board, Booster booster, std::string_view drawn,
                             const Image* look) {
  return [&board, booster, footprint = ParseFootprint(drawn),
          look](SceneObject& parent) -> BoosterPiece& {
    SceneObject& object = parent.AddChild("booster piece");
    for (const GridPosition place : footprint) {
      // One child per square of the footprint, each with its own sprite and collider, so the piece
      // touches the board in its exact shape and not as a box.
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
  struct Entry {
    Action press;
    std::string_view drawn;
  };
  // Indexed by Number(booster), so the rows must keep the order of those numbers. Slashes separate
  // the rows of a drawing: the third is a plus of five squares, the fourth a full block of nine.
  const std::array<Entry, kBoosters.size()> entries = {{
      {Call(board, &BoardManager::Buster_1), ""},
      {Call(board, &BoardManager::Buster_2, BoardManager::Payment::Coins), "#"},
      {Call(board, &BoardManager::Buster_3), ".#./###/.#."},
      {Call(board, &BoardManager::Buster_4), "###/###/###"},
  }};

  SceneObject& panel = kit.Bar("booster panel");
  for (const Booster booster : kBoosters) {
    const std::size_t i = Number(booster);
    const std::string number = std::to_string(i + 1);
    // Centres the four buttons on 0: x is -366, -122, 122 and 366.
    const float x = (static_cast<float>(i) - 1.5F) * kSpacing;
    BoosterButton& made = board.boosters[i];
    made.button = &kit.Round(panel, "booster " + number, "booster_" + number, {x, kButtonsY},
                             entries[i].press, 184);
    made.image = made.button->icon->Get<Sprite>();
    // Taken while the icon still shows the booster's own picture.
    made.sprite_at_rest = made.image->image;
    // Only an entry with a drawing gets a piece factory.
    if (!entries[i].drawn.empty()) {
      made.prefab = Piece(board, booster, entries[i].drawn, kit.Art("booster_tile"));
    }
    plan.hub.TxtCoinsBuster[i] = &kit.Counter(panel, "coin", {x, kButtonsY - 120}, {164, 68});
  }
  board.sprBusterCancel = kit.Art("booster_cancel");
  plan.hub.Panel_Busters = &panel;
}

}  // namespace tilegrove
