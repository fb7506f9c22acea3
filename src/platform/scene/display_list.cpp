/*
 * Flattens the object tree into screen items. Gather walks the active objects depth first and
 * derives each placement from its parent's, and Append turns a widget into an item unless nothing
 * of it would show. The items are then sorted by order, and those behind the frontmost full cover
 * are cut away.
 */
#include "platform/scene/display_list.h"

#include <algorithm>

namespace tilegrove {
namespace {

// A transform with the poses of an object and its ancestors applied.
struct Placement {
  Vec2 centre = WorldToScreen({0, 0});
  Vec2 scale{1, 1};
  float rotation = 0;
  float opacity = 1;
  float pixels_per_unit = kPixelsPerUnit;
  int order = 0;

  Vec2 OnScreen(Vec2 pixels) const {
    // Offsets have y up and the screen has y down, so y flips after the rotation: {0, 10},
    // unscaled and unrotated, lands 10 pixels above the centre.
    return centre + Rotated(pixels * scale, rotation) * Vec2{1, -1};
  }

  Placement Of(const SceneObject& child) const {
    // Position is in the parent's units but the pose offset is already in pixels: at 108 pixels
    // per unit, x 2 with a pose offset of 5 gives 221. Children of a canvas are placed in pixels,
    // as their unit becomes 1.
    return {.centre = OnScreen(child.position * pixels_per_unit + child.pose.offset),
            .scale = scale * child.pose.scale * child.scale,
            .rotation = rotation + child.rotation + child.pose.rotation,
            .opacity = opacity * child.pose.opacity,
            .pixels_per_unit = child.is_canvas ? 1 : pixels_per_unit,
            .order = order + child.order};
  }
};

// Climbs to the root and composes on the way back, which gives a mask the same placement that
// Gather would reach.
Placement PlacementOf(const SceneObject& object) {
  return (object.parent() != nullptr ? PlacementOf(*object.parent()) : Placement{}).Of(object);
}

Rect WindowOf(const Mask* mask) {
  if (mask == nullptr) return kScreen;
  const Placement placement = PlacementOf(mask->object());
  return Rect::Around(placement.centre, mask->size * placement.scale);
}

void Append(const Widget& widget, const Placement& placement, DisplayList& list) {
  DisplayItem item{.centre = placement.OnScreen(widget.offset),
                   .size = widget.size,
                   .scale = placement.scale,
                   .rotation = placement.rotation,
                   .color = widget.color,
                   .order = placement.order};
  item.color.a *= placement.opacity;
  if (item.color.a <= 0 || !item.Bounds().Overlaps(kScreen)) return;
  item.clip = WindowOf(widget.mask);
  if (item.clip.Size().y <= 0) return;

  if (const auto* sprite = dynamic_cast<const Sprite*>(&widget)) {
    if (sprite->image == nullptr || sprite->fill <= 0) return;
    item.content = DrawnSprite{sprite->image, sprite->region, sprite->fill, sprite->border};
    // A cover still fading in, say at alpha 0.9, must not remove what shows through it.
    item.hides_everything_behind = sprite->opaque && item.color.a >= 1;
  } else if (const auto* label = dynamic_cast<const Label*>(&widget)) {
    if (label->text.empty()) return;
    item.content = DrawnText{label->text, label->style, label->scroll};
  }
  list.push_back(std::move(item));
}

void Gather(const SceneObject& object, const Placement& parent, DisplayList& list) {
  if (!object.IsActive()) return;
  const Placement placement = parent.Of(object);
  for (const auto& component : object.components()) {
    if (const auto* widget = dynamic_cast<const Widget*>(component.get())) {
      Append(*widget, placement, list);
    }
  }
  for (const auto& child : object.children()) Gather(*child, placement, list);
}

}  // namespace

DisplayList BuildDisplayList(const SceneObject& root) {
  DisplayList list;
  Gather(root, {}, list);
  // Stable, so among equal orders a later sibling stays in front of an earlier one.
  std::ranges::stable_sort(list, {}, &DisplayItem::order);
  const auto cover =
      std::find_if(list.rbegin(), list.rend(), std::mem_fn(&DisplayItem::hides_everything_behind));
  // The reverse iterator's base is one past the cover, so step back to keep the cover itself. With
  // covers at 2 and 5, items 0 to 4 go.
  if (cover != list.rend()) list.erase(list.begin(), std::prev(cover.base()));
  return list;
}

}  // namespace tilegrove
