// The background, the board's tray and the shelf on which shapes wait. These stand in world units.
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

constexpr Vec2 kTrayCentre{0, 1.2308F};
constexpr Vec2 kShelfCentre{0, -6.6F};
constexpr Vec2 kShapesPanel{0, -6};
constexpr Vec2 kReservePanel{0, -40};

SceneObject& AddHolder(const Blueprint& plan, const std::string& name, Vec2 at, int order) {
  SceneObject& holder = plan.scene.root().AddChild(name, at);
  holder.order = order;
  return holder;
}

}  // namespace

void BuildPlayArea(const Blueprint& plan) {
  const Kit& kit = plan.kit;
  plan.hub.Backgrounds = {kit.Art("background_story"), kit.Art("background_tower")};
  plan.hub.Game_Background =
      &kit.Backdrop(kit.Canvas("background", layer::kBackground), "background_story");

  BoardManager& board = plan.board;
  board.Board = &AddHolder(plan, "board", {}, layer::kBoard);
  board.Board->SetActive(false);
  // Sprites of the board object itself, whose children are the cells and nothing else.
  const auto furnish = [&](FrameStyle style, Vec2 centre, Vec2 size) {
    auto& frame = board.Board->Add<Sprite>(kit.Art(style.image), size);
    frame.border = style.border;
    frame.offset = centre * kPixelsPerUnit;
  };
  furnish(kShelf, kShelfCentre, {1064, 810});
  furnish(kTray, kTrayCentre, {1008, 1008});

  board.BrokenPieces = &AddHolder(plan, "broken pieces", {}, layer::kShapes);
  board.PanelShapes = &AddHolder(plan, "shapes panel", kShapesPanel, layer::kShapes);
  board.PanelShapesReserve = &AddHolder(plan, "reserve panel", kReservePanel, layer::kShapes);
}

}  // namespace tilegrove
