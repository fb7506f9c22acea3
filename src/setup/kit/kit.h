// The game's look as building blocks for screens. Places are logical pixels from the middle of the
// parent, y up; the screen reaches 540 to each side and 1080 up and down.
#pragma once

#include <functional>
#include <string>

#include "meta/localization_manager.h"
#include "setup/content/content.h"
#include "setup/content/text_ids.h"
#include "shell/game_manager.h"

namespace tilegrove {

inline constexpr Color kCream = Color::Hex(0xfff3dc);
inline constexpr Color kGold = Color::Hex(0xffc95c);
inline constexpr Color kInk = Color::Hex(0x2a1a12);

inline constexpr float kTopBarY = 990;
inline constexpr Vec2 kTopLeft{-452, kTopBarY};
inline constexpr Vec2 kTopRight{452, kTopBarY};

// Drawing orders, back to front.
namespace layer {
inline constexpr int kBackground = -10;
inline constexpr int kBoard = 0;
inline constexpr int kShapes = 2;
inline constexpr int kScreens = 5;
inline constexpr int kPopUps = 100;
inline constexpr int kHints = 150;
inline constexpr int kServices = 200;
inline constexpr int kSplash = 300;
}  // namespace layer

// A picture that stretches to any size between its corners.
struct FrameStyle {
  const char* image;
  float border;
};
inline constexpr FrameStyle kPanel{"panel", 120};
inline constexpr FrameStyle kCard{"card", 60};
inline constexpr FrameStyle kPlate{"plate", 48};
inline constexpr FrameStyle kParchment{"hint", 64};
inline constexpr FrameStyle kShelf{"shelf", 60};
inline constexpr FrameStyle kTray{"tray", 60};

struct ButtonStyle {
  FrameStyle frame;
  Color ink;
};
inline constexpr ButtonStyle kPrimary{{"button_primary", 72}, kInk};
inline constexpr ButtonStyle kSecondary{{"button_secondary", 72}, kCream};
inline constexpr ButtonStyle kDanger{{"button_danger", 72}, kCream};

struct TextBox {
  Vec2 at;
  Vec2 size;
  float font_size = 40;
  Color color = kCream;
  TextStyle::Align align = TextStyle::Align::Centre;
};

using Action = std::function<void()>;

struct WideButton {
  std::string name;
  ButtonStyle style;
  Vec2 at;
  std::string icon;
  std::optional<TextId> text;  // Empty for a label that the game writes.
  Action action;
  Vec2 size{720, 150};
};

// What a pop-up or a cover is shown and hidden by, and what its contents go on.
struct Panel {
  SceneObject& object;
  SceneObject& sheet;
  TouchShield& shield;
};

class Kit {
 public:
  Kit(Scene& scene, const Content& content, GameManager& hub, LocalizationManager& localization);

  const Image* Art(const std::string& name) const { return content_.art.Get(name); }

  // A place in the middle of the screen whose children are laid out in pixels.
  SceneObject& Canvas(const std::string& name, int order) const;
  SceneObject& Screen(const std::string& name, Vec2 parked_at) const;
  // Hidden until a game, or the map, needs it.
  SceneObject& Bar(const std::string& name) const;
  // Hidden; dims the screen and keeps touches from it.
  Panel Overlay(const std::string& name, float dimming) const;
  // An overlay with a framed sheet and an optional title.
  Panel PopUp(const std::string& name, Vec2 size, std::optional<TextId> title) const;
  // Hidden; replaces the whole screen.
  Panel Cover(const std::string& name, int order) const;

  Sprite& Picture(SceneObject& parent, const std::string& image, Vec2 at, float zoom = 1) const;
  Sprite& Backdrop(SceneObject& object, const std::string& image) const;
  Sprite& Frame(SceneObject& parent, FrameStyle style, Vec2 at, Vec2 size) const;
  // The fill, on its track.
  Sprite& ProgressBar(SceneObject& parent, Vec2 at, float zoom) const;

  static Label& Text(SceneObject& parent, const TextBox& box);
  Label& Text(SceneObject& parent, const TextBox& box, TextId id) const;
  // On one line, shrinking if it grows long.
  static Label& Figure(SceneObject& parent, const TextBox& box);
  // A plate with an icon and a figure.
  Label& Counter(SceneObject& parent, const std::string& icon, Vec2 at, Vec2 size) const;
  Label& Ribbon(SceneObject& parent, Vec2 at, float zoom, std::optional<TextId> title) const;
  // A back button and a title across the top of a screen.
  Label& Header(SceneObject& screen, std::optional<TextId> title, Action back) const;

  // Makes `face` a button that clicks before it acts.
  Button& Pressable(Sprite& face, const std::string& name, Button::Faces faces,
                    Action action) const;
  Button& Card(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
               Action action) const;
  // Its child 0 is the label and its child 1 the icon.
  Button& Wide(SceneObject& parent, const WideButton& button) const;
  Button& Round(SceneObject& parent, const std::string& name, const std::string& icon, Vec2 at,
                Action action, float diameter = kSmallestPressArea) const;
  // In the top right corner of a pop-up.
  void CloseButton(const Panel& pop_up, Action action) const;

 private:
  Button::Faces FacesOf(const std::string& image) const;
  Sprite& Icon(Button& button, const std::string& image, Vec2 at, float size, Color ink) const;
  static Panel Shielded(SceneObject& object);

  Scene& scene_;
  const Content& content_;
  GameManager& hub_;
  LocalizationManager& localization_;
};

}  // namespace tilegrove
