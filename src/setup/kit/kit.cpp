/*
 * Makes the parts of screens, the larger ones out of the smaller. Panels go through Shielded,
 * which hides them and adds the sheet and the touch shield; images mostly go through Picture,
 * which names the new child after its picture; buttons go through Pressable, which plays the hub's
 * click before the action. The kit holds only references and keeps no list of what it made:
 * callers get the new part back and go on placing or filling it.
 */
#include "setup/kit/kit.h"

#include "platform/scene/scene.h"
#include "setup/kit/clips.h"

namespace tilegrove {
namespace {

constexpr unsigned kNight = 0x090b18;
constexpr float kPopUpDimming = 0.72F;
// Pop-ups are centred on what the banner leaves of the screen.
constexpr Vec2 kSheetCentre{0, 40};
// A button's thick lower edge puts the middle of its face a little above its own.
constexpr float kFaceLift = 4;
// A narrower button has no room to mirror its icon's margin; its label is centred beside the icon.
constexpr float kCentredLabelWidth = 560;

// The name decides the treatment: an "icon_" picture is tinted in the button's ink and drawn
// smaller, while others keep their own colours.
bool IsGlyph(const std::string& image) { return image.starts_with("icon_"); }

}  // namespace

Kit::Kit(Scene& scene, const Content& content, GameManager& hub, LocalizationManager& localization)
    : scene_(scene), content_(content), hub_(hub), localization_(localization) {}

SceneObject& Kit::Canvas(const std::string& name, int order) const {
  SceneObject& canvas = scene_.root().AddChild(name, kViewCentre);
  canvas.is_canvas = true;
  canvas.order = order;
  return canvas;
}

// The canvas stays in the middle and the screen is its child, so the screen can be parked
// elsewhere and moved without moving the canvas.
SceneObject& Kit::Screen(const std::string& name, Vec2 parked_at) const {
  return Canvas(name + " canvas", layer::kScreens).AddChild(name, parked_at);
}

SceneObject& Kit::Bar(const std::string& name) const {
  SceneObject& bar = Canvas(name, layer::kScreens);
  bar.SetActive(false);
  return bar;
}

// The entrance scales child 0, which is the sheet only because Shielded adds it before anything
// else. A child added ahead of it would grow in its place.
Panel Kit::Overlay(const std::string& name, float dimming) const {
  const Panel panel = Shielded(Canvas(name, layer::kPopUps));
  auto& scrim = panel.object.Add<Sprite>(Art("scrim"), kScreenSize);
  scrim.color = Color::Hex(kNight, dimming);
  // From its plain middle, so that a tiny picture can cover the screen.
  scrim.border = 2;
  panel.object.Add<Animator>().entrance = clips::OpenSheet();
  return panel;
}

Panel Kit::PopUp(const std::string& name, Vec2 size, std::optional<TextId> title) const {
  const Panel panel = Overlay(name, kPopUpDimming);
  panel.sheet.position = kSheetCentre;
  panel.sheet.Add<Sprite>(Art(kPanel.image), size).border = kPanel.border;
  // Puts the ribbon's middle 20 pixels below the sheet's top edge, so that it straddles the edge:
  // at y = 480 on a sheet 1000 high.
  if (title) Ribbon(panel.sheet, {0, size.y / 2 - 20}, 0.9F, title);
  return panel;
}

Panel Kit::Cover(const std::string& name, int order) const {
  const Panel panel = Shielded(Canvas(name, order));
  Backdrop(panel.object, "splash");
  return panel;
}

// `zoom` is relative to the picture's own size, so the proportions are kept. Frame and Round
// overwrite the size afterwards.
Sprite& Kit::Picture(SceneObject& parent, const std::string& image, Vec2 at, float zoom) const {
  return parent.AddChild(image, at).Add<Sprite>(Art(image), Art(image)->size * zoom);
}

Sprite& Kit::Backdrop(SceneObject& object, const std::string& image) const {
  auto& backdrop = object.Add<Sprite>(Art(image), kScreenSize);
  backdrop.opaque = true;
  return backdrop;
}

Sprite& Kit::Frame(SceneObject& parent, FrameStyle style, Vec2 at, Vec2 size) const {
  Sprite& frame = Picture(parent, style.image, at);
  frame.size = size;
  frame.border = style.border;
  return frame;
}

Sprite& Kit::ProgressBar(SceneObject& parent, Vec2 at, float zoom) const {
  Picture(parent, "progress_track", at, zoom);
  return Picture(parent, "progress_fill", at, zoom);
}

Label& Kit::Text(SceneObject& parent, const TextBox& box) {
  auto& label =
      parent.AddChild("label", box.at)
          .Add<Label>(box.size, TextStyle{.font_size = box.font_size, .align = box.align});
  label.color = box.color;
  return label;
}

Label& Kit::Text(SceneObject& parent, const TextBox& box, TextId id) const {
  Label& label = Text(parent, box);
  localization_.Bind(label, id);
  return label;
}

// The text is left for the caller to write, so its length isn't known here; hence the shrinking.
Label& Kit::Figure(SceneObject& parent, const TextBox& box) {
  Label& label = Text(parent, box);
  label.style.fit = TextStyle::Fit::Shrink;
  return label;
}

// The icon sits in a square at the plate's left end. On a plate of 300 by 100 it is 78 wide around
// x = -100, so it ends at -61; the figure is 180 wide around x = 33 and starts at -57, just clear
// of it. The font size is rounded before doubling, which keeps it an even number, here 52.
Label& Kit::Counter(SceneObject& parent, const std::string& icon, Vec2 at, Vec2 size) const {
  SceneObject& plate = Frame(parent, kPlate, at, size).object();
  const float side = size.y * 0.78F;
  Picture(plate, icon, {(size.y - size.x) / 2, 0}, side / Art(icon)->size.x);
  return Figure(plate, {.at = {size.y * 0.33F, 0},
                        .size = {size.x - size.y * 1.2F, size.y},
                        .font_size = std::round(size.y * 0.26F) * 2});
}

// Without a title the label stays empty, and the caller writes it through the returned reference.
Label& Kit::Ribbon(SceneObject& parent, Vec2 at, float zoom, std::optional<TextId> title) const {
  SceneObject& ribbon = Picture(parent, "ribbon", at, zoom).object();
  const TextBox box{.size = Vec2{620, 90} * zoom, .font_size = std::round(28 * zoom) * 2};
  return title ? Text(ribbon, box, *title) : Text(ribbon, box);
}

Label& Kit::Header(SceneObject& screen, std::optional<TextId> title, Action back) const {
  Round(screen, "back", "icon_back", kTopLeft, std::move(back));
  return Ribbon(screen, {0, kTopBarY}, 0.88F, title);
}

// The face was named after its picture, so it is renamed to the button's name. The callback
// captures the hub and not `this`, because buttons outlive the kit that made them. `action` must
// hold a function: calling an empty std::function throws.
Button& Kit::Pressable(Sprite& face, const std::string& name, Button::Faces faces,
                       Action action) const {
  face.object().Rename(name);
  auto& button = face.object().Add<Button>(face, faces);
  button.on_click = [&hub = hub_, action = std::move(action)] {
    hub.AudioBtnClick();
    action();
  };
  return button;
}

Button& Kit::Card(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
                  Action action) const {
  return Pressable(Frame(parent, kCard, at, size), name, FacesOf(kCard.image), std::move(action));
}

// At the usual 720 by 150 a glyph is 69 wide at x = -281.5, and the label runs from -239 to 239,
// centred on the button. At 400 by 150 the glyph is at -121.5 and the label runs from -79 to 164,
// its middle at 42.5.
Button& Kit::Wide(SceneObject& parent, const WideButton& button) const {
  const auto& [name, style, at, icon, text, action, size] = button;
  Button& made =
      Pressable(Frame(parent, style.frame, at, size), name, FacesOf(style.frame.image), action);
  const float icon_size = size.y * (IsGlyph(icon) ? 0.46F : 0.72F);
  const float icon_x = 44 + (icon_size - size.x) / 2;
  const float text_left = icon_x + icon_size / 2 + 8;
  const float text_right = size.x >= kCentredLabelWidth ? -text_left : size.x / 2 - 36;
  const TextBox box{.at = {(text_left + text_right) / 2, kFaceLift},
                    .size = {text_right - text_left, size.y * 0.6F},
                    .font_size = std::round(size.y * 0.15F) * 2,
                    .color = style.ink};
  // The label has to be added before the icon to be child 0.
  text ? Text(made.object(), box, *text) : Figure(made.object(), box);
  Icon(made, icon, {icon_x, kFaceLift}, icon_size, style.ink);
  return made;
}

Button& Kit::Round(SceneObject& parent, const std::string& name, const std::string& icon, Vec2 at,
                   Action action, float diameter) const {
  Sprite& face = Picture(parent, "button_round", at);
  face.size = {diameter, diameter};
  Button& made = Pressable(face, name, FacesOf("button_round"), std::move(action));
  Icon(made, icon, {0, kFaceLift}, diameter * (IsGlyph(icon) ? 0.5F : 0.66F), kCream);
  return made;
}

// Needs a panel from PopUp, since a plain Overlay or Cover has no Sprite on its sheet to measure.
// On a sheet of 900 by 1200 the button's middle is at 410, 576.
void Kit::CloseButton(const Panel& pop_up, Action action) const {
  const Vec2 corner = pop_up.sheet.Get<Sprite>()->size / 2;
  Round(pop_up.sheet, "close", "icon_close", corner - Vec2{40, 24}, std::move(action));
}

// A button's picture needs two companions in the art: "card" goes with "card_pressed" and
// "card_disabled".
Button::Faces Kit::FacesOf(const std::string& image) const {
  return {Art(image), Art(image + "_pressed"), Art(image + "_disabled")};
}

// `size` is the width that the icon gets; the height follows the picture's proportions. A picture
// 128 wide with a size of 64 is drawn at zoom 0.5.
Sprite& Kit::Icon(Button& button, const std::string& image, Vec2 at, float size, Color ink) const {
  Sprite& icon = Picture(button.object(), image, at, size / Art(image)->size.x);
  if (IsGlyph(image)) icon.color = ink;
  button.icon = &icon.object();
  return icon;
}

// Braces evaluate from left to right, so the sheet exists before the shield is added. The object
// is switched off first, so a panel stays hidden until someone activates it.
Panel Kit::Shielded(SceneObject& object) {
  object.SetActive(false);
  return {object, object.AddChild("sheet"), object.Add<TouchShield>()};
}

}  // namespace tilegrove
