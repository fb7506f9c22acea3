/*
 * Keeps a tree in which a parent owns its children and a child points back at its parent. Both
 * moving and destroying go through Detach, which takes the owning pointer out of the parent's
 * list, to be passed to another parent or to the scene. World places and activity are not stored
 * but worked out on each call by walking up the parents.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace tilegrove {

Runtime& Component::runtime() const { return object_.scene().runtime(); }

void Component::Run(Routine routine) {
  object_.scene().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutines() { object_.scene().scheduler().Stop(*this); }

bool Component::HasRoutines() const { return object_.scene().scheduler().IsRunning(*this); }

// The child's own scale and unit take effect only below it, not on its own place. Under an
// unrotated parent at x 10 with scale 2 and unit 1, a child at x 3 lands at 16.
Transform Transform::Of(const SceneObject& child) const {
  return {.position = position + Rotated(child.position * (scale * unit), rotation),
          .scale = scale * child.scale,
          .rotation = rotation + child.rotation,
          .unit = child.is_canvas ? 1 / kPixelsPerUnit : unit};
}

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneObject& SceneObject::AddChild(std::string name, Vec2 local_position) {
  SceneObject& child =
      *children_.emplace_back(std::make_unique<SceneObject>(scene_, std::move(name)));
  child.parent_ = this;
  child.position = local_position;
  return child;
}

// Depth first: a match deep below the first child wins over a second child of that name.
SceneObject* SceneObject::Find(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (SceneObject* deeper = child->Find(name)) return deeper;
  }
  return nullptr;
}

std::size_t SceneObject::SiblingIndex() const {
  const Children& siblings = parent_->children_;
  const auto self = std::ranges::find(siblings, this, &Children::value_type::get);
  return static_cast<std::size_t>(self - siblings.begin());
}

void SceneObject::MoveTo(SceneObject& new_parent, Keep keep) {
  const Vec2 world = World().position;
  // The world position has to be read before this, as Detach clears `parent_`.
  new_parent.children_.push_back(Detach());
  parent_ = &new_parent;
  if (keep == Keep::WorldPosition) SetWorldPosition(world);
}

void SceneObject::Destroy() {
  if (!IsAlive()) return;
  Visit([](SceneObject& object) {
    object.Expire();
    for (const auto& component : object.components_) component->Expire();
  });
  scene_.Bury(Detach());
}

void SceneObject::DestroyChildren() {
  while (!children_.empty()) children_.back()->Destroy();
}

bool SceneObject::IsActiveInScene() const {
  return active_ && IsAlive() && (parent_ == nullptr || parent_->IsActiveInScene());
}

void SceneObject::SetActive(bool active) {
  const bool was_active = std::exchange(active_, active);
  if (!active || was_active) return;
  // Everything below is queued too, as it may become active along with this object, but
  // OnActivated goes to this object's own components alone.
  Visit([this](SceneObject& object) {
    for (const auto& component : object.components_) scene_.QueueStart(*component);
  });
  for (const auto& component : components_) component->OnActivated();
}

Transform SceneObject::World() const {
  return (parent_ != nullptr ? parent_->World() : Transform{}).Of(*this);
}

void SceneObject::SetWorldPosition(Vec2 world) {
  const Transform frame = parent_->World();
  // Undoes Transform::Of in reverse: world x 16, in that frame at 10 with scale 2, gives 3 again.
  position = Rotated(world - frame.position, -frame.rotation) / (frame.scale * frame.unit);
}

void SceneObject::Visit(const std::function<void(SceneObject&)>& visitor) {
  visitor(*this);
  for (const auto& child : children_) child->Visit(visitor);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  scene_.QueueStart(*components_.emplace_back(std::move(component)));
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
  Children& siblings = parent_->children_;
  const auto self = siblings.begin() + static_cast<std::ptrdiff_t>(SiblingIndex());
  // Moved out first, as erasing a filled slot would delete the object.
  std::unique_ptr<SceneObject> owned = std::move(*self);
  siblings.erase(self);
  parent_ = nullptr;
  return owned;
}

}  // namespace tilegrove
