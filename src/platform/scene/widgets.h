// The things a player sees and presses: pictures, labels, masks and buttons. Their sizes are
// logical pixels, wherever in the tree they stand.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/assets.h"
#include "platform/scene/input.h"
#include "platform/scene/scene_object.h"

namespace tilegrove {

// An invisible window: widgets that name it are drawn only inside it.
class Mask final : public Component {
 public:
  Mask(SceneObject& object, Vec2 mask_size) : Component(object), size(mask_size) {}

  Vec2 size;
};

class Widget : public Component {
 public:
  Widget(SceneObject& object, Vec2 widget_size) : Component(object), size(widget_size) {}

  Vec2 size;
  Vec2 offset;  // From the object.
  Color color;
  const Mask* mask = nullptr;
};

class Sprite final : public Widget {
 public:
  Sprite(SceneObject& object, const Image* shown, Vec2 sprite_size)
      : Widget(object, sprite_size), image(shown) {}

  const Image* image;           // Null shows nothing.
  Rect region{{0, 0}, {1, 1}};  // The part of the image shown, in fractions from its top left.
  float fill = 1;               // The fraction drawn, from the left.
  float border = 0;             // When set, corners of this size keep their shape as it stretches.
  bool opaque = false;          // Lets a full-screen sprite spare drawing what it hides.
};

struct TextStyle {
  enum class Align { Left, Centre };
  // What becomes of a text longer than a line.
  enum class Fit { Wrap, Shrink, Scroll };

  float font_size = 0;
  Align align = Align::Centre;
  Fit fit = Fit::Wrap;
  bool struck_through = false;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// In a label's text, keeps the words on either side on one line, where the box leaves room for
// both.
inline constexpr std::string_view kNoBreakSpace = "\u00A0";
// As the text reads, with plain spaces.
std::string Unglued(std::string text);

// Text, centred vertically in the box that `size` gives.
class Label final : public Widget {
 public:
  Label(SceneObject& object, Vec2 box, TextStyle text_style)
      : Widget(object, box), style(text_style) {}

  void ShowNumber(long long number) { text = std::to_string(number); }
  void ShowRatio(int count, int total) {
    text = std::to_string(count) + "/" + std::to_string(total);
  }

  std::string text;
  TextStyle style;
  float scroll = 0;  // With `Fit::Scroll`: 0 shows the text's start, 1 its end.
};

// Fires on release. One that is not interactable looks so; one that is not `enabled` keeps its
// look.
class Button final : public PressArea {
 public:
  struct Faces {
    const Image* normal = nullptr;
    const Image* pressed = nullptr;
    const Image* disabled = nullptr;
  };

  Button(SceneObject& object, Sprite& face, Faces faces);

  Sprite& face() const { return face_; }
  bool IsInteractable() const { return interactable_; }
  void SetInteractable(bool interactable);
  void SetRestingFace(const Image* image);

  std::function<void()> on_click;
  SceneObject* icon = nullptr;  // If set, fades while the button is not interactable.

 private:
  void OnPress(Vec2 world) override;
  void OnDrag(Vec2 world) override;
  void OnRelease(bool inside) override;
  void OnCancel() override { Show(/*pressed=*/false); }
  void Show(bool pressed);

  Sprite& face_;
  Faces faces_;
  bool interactable_ = true;
};

}  // namespace tilegrove
