// The tree of named objects that makes up a scene, and the components that give them behaviour.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/geometry.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace tilegrove {

class Runtime;
class Scene;
class SceneObject;

class Component : public Referable {
 public:
  explicit Component(SceneObject& object) : object_(object) {}
  virtual ~Component() = default;

  SceneObject& object() const { return object_; }
  Runtime& runtime() const;

  void Run(Routine routine);
  void StopRoutines();
  bool HasRoutines() const;

 protected:
  // Once, when the object is first active, after whoever made it has returned.
  virtual void Start() {}
  // Whenever the object itself is switched from inactive to active.
  virtual void OnActivated() {}
  // The last chance to save, before a reload or the end of the application.
  virtual void OnSceneClosing() {}

  // At every update of the contacts while one lasts, the first included.
  virtual void OnContact(SceneObject& /*other*/, std::string_view /*other_tag*/) {}
  // The other object may be gone by now, so only its tag is given.
  virtual void OnContactExit(std::string_view /*other_tag*/) {}

 private:
  friend class Contacts;
  friend class Scene;
  friend class SceneObject;

  SceneObject& object_;
  bool started_ = false;
};

// How an object and its children are drawn, on top of where they are. Animations move the pose,
// which neither contacts nor presses see.
struct Pose {
  Vec2 offset;  // Logical pixels.
  Vec2 scale{1, 1};
  float rotation = 0;
  float opacity = 1;
};

// Where an object stands in the world.
struct Transform {
  Vec2 position;
  float scale = 1;
  float rotation = 0;
  float unit = 1;  // World units in one unit of a child's position.

  Transform Of(const SceneObject& child) const;
};

class SceneObject final : public Referable {
 public:
  using Children = std::vector<std::unique_ptr<SceneObject>>;
  enum class Keep { WorldPosition, LocalPosition };

  SceneObject(Scene& scene, std::string name);

  const std::string& name() const { return name_; }
  void Rename(std::string name) { name_ = std::move(name); }
  Scene& scene() const { return scene_; }
  SceneObject* parent() const { return parent_; }
  const Children& children() const { return children_; }

  SceneObject& AddChild(std::string name, Vec2 local_position = {});
  SceneObject& Child(std::size_t index) const { return *children_.at(index); }
  // The first descendant of that name, or null.
  SceneObject* Find(std::string_view name) const;
  std::size_t SiblingIndex() const;
  void MoveTo(SceneObject& new_parent, Keep keep);

  // Leaves the tree and ends its references at once; the memory lasts to the end of the frame.
  void Destroy();
  void DestroyChildren();

  bool IsActive() const { return active_; }
  bool IsActiveInScene() const;
  void SetActive(bool active);

  Transform World() const;
  void SetWorldPosition(Vec2 world);

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
  }

  // The first component of that type, or null.
  template <class T>
  T* Get() const {
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
  }

  // One from each child that has one, in child order.
  template <class T>
  std::vector<T*> GetInChildren() const {
    std::vector<T*> found;
    for (const auto& child : children_) {
      if (T* match = child->Get<T>()) found.push_back(match);
    }
    return found;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // This object, then everything below it.
  void Visit(const std::function<void(SceneObject&)>& visitor);

  Vec2 position;  // Relative to the parent, y up.
  float scale = 1;
  float rotation = 0;  // Degrees, counter-clockwise.
  // Added to the parent's. Higher orders are drawn on top; equal ones in tree order.
  int order = 0;
  // Everything below this object is placed in logical pixels instead of world units.
  bool is_canvas = false;
  Pose pose;

 private:
  void Attach(std::unique_ptr<Component> component);
  std::unique_ptr<SceneObject> Detach();

  Scene& scene_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  Children children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
};

// Makes a fresh copy of something under a parent.
template <class T>
using Template = std::function<T&(SceneObject& parent)>;

}  // namespace tilegrove
