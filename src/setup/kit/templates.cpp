// What games are made from: cells, shapes, pieces and the pictures they show.
#include "setup/kit/templates.h"

#include "core/conventions.h"
#include "core/tile_kinds.h"
#include "modes/arrow_fill_mode.h"
#include "modes/butterfly_mode.h"
#include "modes/flashlight_mode.h"
#include "modes/maggot_mode.h"
#include "modes/picture_assembly_mode.h"
#include "modes/sliding_blocks_mode.h"
#include "modes/tower_mode.h"
#include "setup/blueprint.h"
#include "setup/kit/clips.h"

namespace tilegrove {
namespace {

constexpr Vec2 kOneCell{1, 1};
// Sprites are measured in pixels and colliders in board units, so a cell needs its size in both.
constexpr Vec2 kCellPixels = kOneCell * kPixelsPerUnit;
constexpr std::size_t kGlazes = 6;
constexpr std::size_t kFlashlightColours = 3;
// The place in this list is the index into `arrowSprites` of both arrow modes, so the order has to
// match the way those modes number their directions. The names also end the picture names, as in
// "arrow_up".
constexpr std::array kDirectionNames = {"up", "down", "left", "right"};

// Numbers start at 0: the prefix "tile_" with a count of 6 asks for "tile_0" to "tile_5".
std::vector<const Image*> Series(const Kit& kit, const std::string& prefix, std::size_t count) {
  std::vector<const Image*> images(count);
  for (std::size_t i = 0; i < count; ++i) images[i] = kit.Art(prefix + std::to_string(i));
  return images;
}

// The sprite starts without a picture; the pictures for a cell's states are kept on the board,
// where SetCells puts them.
Cell& MakeCell(SceneObject& parent) {
  SceneObject& object = parent.AddChild("cell");
  return object.Add<Cell>(object.Add<Sprite>(nullptr, kCellPixels),
                          object.Add<Collider>(kCellTag, kOneCell));
}

// Adds the tiles in the order of the footprint, on which PictureShape relies to match tiles to
// squares. Their colliders look for cells, which the bodies from AddTileBody don't do by
// themselves. The Shape component comes last, when its tiles are there.
Shape& MakeShape(SceneObject& parent, BoardManager& board, const Footprint& footprint,
                 const Image* look) {
  SceneObject& object = parent.AddChild("shape");
  for (const GridPosition tile : footprint) {
    SceneObject& body = AddTileBody(object, look, PlaceInShape(footprint, tile));
    body.Get<Collider>()->seeks = kCellTag;
    body.Add<Tile>(board);
  }
  object.Add<Animator>().entrance = clips::PopIn();
  return object.Add<Shape>(board, footprint);
}

// Returns a recipe that runs later, perhaps many times. It holds references to the picture and the
// piece, so the content has to outlive the board's templates and its lists must not be
// reallocated.
Template<Shape> PictureShape(BoardManager& board, const Picture& picture, const PicturePiece& piece,
                             int margin, const Image* edge) {
  return [&board, &picture, &piece, margin, edge](SceneObject& parent) -> Shape& {
    Shape& shape = MakeShape(parent, board, piece.footprint, picture.image);
    const float side = 1 / static_cast<float>(picture.size);
    for (std::size_t i = 0; Tile * tile : shape.Tiles()) {
      // Board rows count upwards and picture rows downwards, hence the flip. In a picture of 8 by
      // 8 squares with a margin of 1, the square at row 2, column 4 shows the region from (0.5,
      // 0.625) to (0.625, 0.75) and belongs on the board at row 3, column 5.
      const GridPosition square = piece.corner + piece.footprint[i++];
      const Vec2 top_left = Vec2{static_cast<float>(square.column),
                                 static_cast<float>(picture.size - 1 - square.row)} *
                            side;
      tile->objectivePosition = square + GridPosition{margin, margin};
      tile->sprite().region = {top_left, top_left + Vec2{side, side}};
      // A second sprite on the same body, so that the edge is drawn as well as the piece of the
      // picture.
      tile->object().Add<Sprite>(edge, kCellPixels);
    }
    return shape;
  };
}

// Both loops take their index from the size of the list they are filling, so the lists have to be
// empty at the start and the size has to be read before the new entry is added.
void SetShapes(const Blueprint& plan) {
  BoardManager& board = plan.board;
  const std::vector<const Image*> glazes = Series(plan.kit, "tile_", kGlazes);
  for (const Footprint& footprint : plan.content.shapes) {
    // The glazes repeat after six shapes: the shape at index 6 gets "tile_0" again.
    const Image* look = glazes[board.Shapes.size() % kGlazes];
    board.Shapes.emplace_back([&board, &footprint, look](SceneObject& parent) -> Shape& {
      return MakeShape(parent, board, footprint, look);
    });
  }
  for (const Picture& picture : plan.content.pictures) {
    // Pictures and picture levels are matched by position, so the level list needs an entry for
    // each picture, in the same order. The margin moves the goal squares inward past the frame.
    const int margin = FrameMargin(PictureAssemblyLevels()[board.game_7_shapes.size()]);
    Pool& pool = board.game_7_shapes.emplace_back().game_7_shapes;
    for (const PicturePiece& piece : picture.pieces) {
      pool.push_back(PictureShape(board, picture, piece, margin, plan.kit.Art("tile_edge")));
    }
  }
}

void SetCells(BoardManager& board, const Kit& kit) {
  board.prefabCell = MakeCell;
  board.sprCellUnselected_1 = kit.Art("cell_light");
  board.sprCellUnselected_2 = kit.Art("cell_dark");
  board.sprCellSelected = kit.Art("cell_selected");
  board.sprCellDanger = kit.Art("cell_danger");
  board.sprCellWater = kit.Art("cell_water");
  board.sprCellWaterTarget = kit.Art("cell_water_target");
  board.sprCellWaterDotted = kit.Art("cell_water_dotted");
  board.sprCellStart = kit.Art("cell_start");
  board.sprCellFinish = kit.Art("cell_finish");
  board.sprBlock = kit.Art("cell_pattern");
}

Template<Tile> Block(BoardManager& board, const Image* look) {
  return [&board, look](SceneObject& cell) -> Tile& {
    SceneObject& body = AddTileBody(cell, look);
    body.Get<Animator>()->entrance = clips::PopIn();
    return body.Add<Tile>(board);
  };
}

// `looks` is by health.
Template<Tile> Maggot(BoardManager& board, const std::vector<const Image*>& looks) {
  // `looks` is copied into the template, because the caller's list is a temporary. It needs three
  // entries. A new maggot shows the look for health 1; when the parameter reaches 0, it leaves
  // with look 0.
  return [&board, looks](SceneObject& cell) -> Tile& {
    SceneObject& body = AddTileBody(cell, looks[1]);
    Animator& animator = *body.Get<Animator>();
    animator.Bind(kMaggotHealth, 0, clips::MaggotLeave(looks[0]));
    animator.Bind(kMaggotHealth, 1, clips::MaggotFlinch(looks[1]));
    animator.Bind(kMaggotHealth, 2, clips::MaggotFlinch(looks[2]));
    auto& maggot = body.Add<TileMaggot>(board);
    maggot.blockType = BlockType::blockMaggot;
    return maggot;
  };
}

// The state's number is the value of the animator parameter, so a new state needs its own binding
// here to be animated.
Template<Tile> Butterfly(BoardManager& board, const Image* look) {
  return [&board, look](SceneObject& cell) -> Tile& {
    SceneObject& body = AddTileBody(cell, look);
    const auto bind = [&](ButterflyState state, Clip clip) {
      body.Get<Animator>()->Bind(kButterflyState, static_cast<int>(state), std::move(clip));
    };
    bind(ButterflyState::Resting, clips::Rest());
    bind(ButterflyState::TakingOff, clips::ButterflyTakeOff());
    bind(ButterflyState::Landing, clips::ButterflyLand());
    bind(ButterflyState::Caught, clips::ButterflyCaught());
    return body.Add<TileButterfly>(board);
  };
}

// `colours` must not be empty, as the first one is the starting look. The tile gets the whole
// list, so it can change its look without asking the mode.
Template<Tile> Flashlight(BoardManager& board, const std::vector<const Image*>& colours) {
  return [&board, colours](SceneObject& cell) -> Tile& {
    auto& flashlight = AddTileBody(cell, colours.front()).Add<TileFlashlight>(board);
    flashlight.blockType = BlockType::blockFlashlight;
    flashlight.flashlight_sprites = colours;
    return flashlight;
  };
}

void SetPieces(const Blueprint& plan) {
  BoardManager& board = plan.board;
  const Kit& kit = plan.kit;
  board.prefabBlock = Block(board, kit.Art("block"));
  plan.ModeOf<GameMode_1>(Mode::Maggot).prefabMaggot = Maggot(board, Series(kit, "maggot_", 3));
  plan.ModeOf<GameMode_8>(Mode::Butterfly).prefabButterfly = Butterfly(board, kit.Art("butterfly"));

  // `crystalSprites` is filled in place, so it must have room for kCrystalKinds pictures.
  auto& tower = plan.ModeOf<GameMode_4>(Mode::Tower);
  std::ranges::copy(Series(kit, "crystal_", GameMode_4::kCrystalKinds),
                    tower.crystalSprites.begin());
  board.sprCrystal = tower.crystalSprites.front();
  // Reads the board's picture when a crystal is made, not now. Changing `sprCrystal` therefore
  // changes the crystals made afterwards, unlike the block and the butterfly, whose looks are
  // fixed here.
  board.prefabCrystal = [&board](SceneObject& cell) -> Tile& {
    return AddTileBody(cell, board.sprCrystal).Add<TileCrystal>(board);
  };

  auto& flashlights = plan.ModeOf<GameMode_9>(Mode::Flashlight);
  flashlights.flashlightSprites = Series(kit, "flashlight_", kFlashlightColours);
  flashlights.prefabFlashlight = Flashlight(board, flashlights.flashlightSprites);

  // The two modes share the directions but not the pictures: for "up", arrow fill gets
  // "cell_arrow_up" and sliding blocks "arrow_up".
  for (std::size_t i = 0; i < kDirectionNames.size(); ++i) {
    const std::string arrow = std::string("arrow_") + kDirectionNames[i];
    plan.ModeOf<GameMode_10>(Mode::ArrowFill).arrowSprites[i] = kit.Art("cell_" + arrow);
    plan.ModeOf<GameMode_11>(Mode::SlidingBlocks).arrowSprites[i] = kit.Art(arrow);
  }
}

}  // namespace

// The common base of shape tiles and of the pieces that stand in cells. It adds no Tile component,
// so the caller has to add the kind it wants, and may bind further clips to the same animator.
SceneObject& AddTileBody(SceneObject& parent, const Image* look, Vec2 at) {
  SceneObject& body = parent.AddChild("tile", at);
  body.Add<Sprite>(look, kCellPixels);
  body.Add<Collider>(kTileTag, kOneCell);
  auto& animator = body.Add<Animator>();
  animator.Bind(kFadeDown, 1, clips::FadeDown());
  animator.Bind(kSwing, 1, clips::Swing());
  // Swing loops, so setting the parameter back to 0 needs a clip of its own to end it.
  animator.Bind(kSwing, 0, clips::Rest());
  return body;
}

// Needs the game modes to exist already, since SetPieces writes templates and pictures into them.
void BuildTemplates(const Blueprint& plan) {
  SetCells(plan.board, plan.kit);
  SetShapes(plan);
  SetPieces(plan);
}

}  // namespace tilegrove
