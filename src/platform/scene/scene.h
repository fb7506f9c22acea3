// One loaded scene: its object tree, and the order in which a frame reaches its components.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "platform/scene/contacts.h"
#include "platform/scene/input.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"

namespace tilegrove {

class Scene {
 public:
  explicit Scene(Runtime& runtime) : runtime_(runtime) {}

  Runtime& runtime() const { return runtime_; }
  SceneObject& root() { return root_; }
  Scheduler& scheduler() { return scheduler_; }
  Contacts& contacts() { return contacts_; }

  // Touches first, then the routines that are due, then contacts.
  void Frame(Duration elapsed, std::span<const Touch> touches);

  // Lets every component save, once. Nothing runs afterwards.
  void Close();
  bool IsClosed() const { return closed_; }

 private:
  friend class SceneObject;

  void QueueStart(Component& component);
  void RunStarts();
  void Bury(std::unique_ptr<SceneObject> object) { destroyed_.push_back(std::move(object)); }

  Runtime& runtime_;
  SceneObject root_{*this, "scene"};
  std::vector<std::unique_ptr<SceneObject>> destroyed_;
  std::deque<Ref<Component>> starts_;
  Contacts contacts_;
  TouchRouter touches_;
  Scheduler scheduler_;  // Last, so that routines end before the objects they use.
  bool closed_ = false;
};

}  // namespace tilegrove
