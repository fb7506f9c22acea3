/*
 * Shows a button's state through its sprite: press events and setters all go through Show, which
 * picks the face and shrinks the pose while pressed.
 */
#include "platform/scene/widgets.h"

namespace tilegrove {
namespace {

constexpr float kPressedScale = 0.96F;
constexpr float kFadedIconOpacity = 0.5F;

}  // namespace

std::string Unglued(std::string text) {
  // The search resumes at the plain space just written, which cannot match again.
  for (std::size_t at = 0; (at = text.find(kNoBreakSpace, at)) != std::string::npos;) {
    text.replace(at, kNoBreakSpace.size(), " ");
  }
  return text;
}

Button::Button(SceneObject& object, Sprite& face, Faces faces)
    : PressArea(object, face.size), face_(face), faces_(faces) {
  Show(/*pressed=*/false);
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (icon != nullptr) icon->pose.opacity = interactable ? 1 : kFadedIconOpacity;
  Show(/*pressed=*/false);
}

void Button::SetRestingFace(const Image* image) {
  faces_.normal = image;
  Show(/*pressed=*/false);
}

void Button::OnPress(Vec2 /*world*/) { Show(interactable_); }

void Button::OnDrag(Vec2 world) { Show(interactable_ && Reach().Contains(WorldToScreen(world))); }

void Button::OnRelease(bool inside) {
  Show(/*pressed=*/false);
  // Comes last, so that what the callback does to the button's look is not undone here.
  if (inside && interactable_ && on_click) on_click();
}

void Button::Show(bool pressed) {
  const Image* resting = interactable_ ? faces_.normal : faces_.disabled;
  face_.image = pressed ? faces_.pressed : resting;
  // Through the pose, so that the area that takes presses keeps its size.
  object().pose.scale = Vec2{1, 1} * (pressed ? kPressedScale : 1);
}

}  // namespace tilegrove
