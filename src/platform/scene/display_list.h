// What is on the screen, as plain values from back to front. Two equal lists draw the same
// picture, which is how the window knows when it need not draw.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/scene/widgets.h"

namespace tilegrove {

struct DrawnSprite {
  const Image* image = nullptr;
  Rect region;
  float fill = 1;
  float border = 0;

  friend bool operator==(const DrawnSprite&, const DrawnSprite&) = default;
};

struct DrawnText {
  std::string text;
  TextStyle style;
  float scroll = 0;

  friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

struct DisplayItem {
  std::variant<DrawnSprite, DrawnText> content;
  Vec2 centre;  // On the screen.
  Vec2 size;    // Before `scale`: things are rasterised at this size, however they are animated.
  Vec2 scale{1, 1};
  float rotation = 0;  // Degrees, counter-clockwise.
  Color color;
  Rect clip = kScreen;
  int order = 0;
  bool hides_everything_behind = false;

  Rect Bounds() const { return Rect::Around(centre, size * scale); }
  friend bool operator==(const DisplayItem&, const DisplayItem&) = default;
};

using DisplayList = std::vector<DisplayItem>;

DisplayList BuildDisplayList(const SceneObject& root);

}  // namespace tilegrove
