/*
 * Takes a frame through touches, due routines and contacts, running queued starts before each
 * touch and each routine so that new components are ready for it. A touch that closes the scene
 * ends the frame there.
 */
#include "platform/scene/scene.h"

namespace tilegrove {

void Scene::Frame(Duration elapsed, std::span<const Touch> touches) {
  scheduler_.BeginFrame(elapsed);
  RunStarts();
  for (const Touch& touch : touches) {
    touches_.Deliver(touch, *this);
    if (closed_) return;
    RunStarts();
  }
  scheduler_.ResumeDue([this] { RunStarts(); });
  RunStarts();
  contacts_.Update();
  scheduler_.DropEnded();
  // Buried objects are kept until now because their own code may have been running when they were
  // destroyed.
  destroyed_.clear();
}

void Scene::Close() {
  if (std::exchange(closed_, true)) return;
  // Gathered first, because saving may add objects to the tree.
  std::vector<Ref<Component>> components;
  root_.Visit([&](SceneObject& object) {
    for (const auto& component : object.components()) components.emplace_back(component.get());
  });
  for (const Ref<Component>& component : components) {
    if (component) component->OnSceneClosing();
  }
  // A second pass, so that routines begun by these components while saving are stopped too.
  for (const Ref<Component>& component : components) {
    if (component) component->StopRoutines();
  }
}

void Scene::QueueStart(Component& component) {
  if (!component.started_) starts_.emplace_back(&component);
}

void Scene::RunStarts() {
  while (!starts_.empty()) {
    Component* component = starts_.front().get();
    starts_.pop_front();
    // An inactive one is queued again when it is activated.
    if (component == nullptr || !component->object().IsActiveInScene()) continue;
    // The flag is set before Start runs, so a component queued twice, or again from within its own
    // Start, starts once.
    if (!std::exchange(component->started_, true)) component->Start();
  }
}

}  // namespace tilegrove
