// A runtime with an empty scene, and components that write down what the platform tells them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/runtime.h"

namespace tilegrove {

using Journal = std::vector<std::string>;

class Witness final : public Component {
 public:
  Witness(SceneObject& object, Journal& journal) : Component(object), journal_(journal) {}

  void Note(const std::string& event) const { journal_.push_back(object().name() + " " + event); }

  // Notes each wait, in milliseconds, as it ends.
  Routine Count(std::vector<Duration> waits) const {
    for (const Duration wait : waits) {
      co_await Wait(wait);
      Note("waited " + std::to_string(wait / 1ms));
    }
  }

  Routine After(Duration wait, std::function<void()> action) const {
    co_await Wait(wait);
    action();
  }

 private:
  void Start() override { Note("starts"); }
  void OnSceneClosing() override { Note("closes"); }
  void OnContact(SceneObject& other, std::string_view /*other_tag*/) override {
    Note("touches " + other.name());
  }
  void OnContactExit(std::string_view other_tag) override {
    Note("leaves a " + std::string(other_tag));
  }

  Journal& journal_;
};

class Stage {
 public:
  explicit Stage(std::unique_ptr<PreferenceStorage> storage = nullptr)
      : preferences(Ignore, std::move(storage)) {}

  SceneObject& root() const { return runtime.scene().root(); }

  Witness& Add(const std::string& name, SceneObject* parent = nullptr) {
    return (parent != nullptr ? *parent : root()).AddChild(name).Add<Witness>(journal);
  }

  // One whose start step has been and gone.
  Witness& AddStarted(const std::string& name) {
    Witness& witness = Add(name);
    Frame();
    return witness;
  }

  // A button that notes its name when it fires. Its place and size are on the screen.
  Button& AddButton(const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject& object = root().AddChild(name, ScreenToWorld(centre));
    auto& button =
        object.Add<Button>(object.Add<Sprite>(nullptr, size), Button::Faces{&up, &down, &up});
    button.on_click = [this, name] { journal.push_back(name); };
    return button;
  }

  // Gives what has been noted since the last frame.
  Journal Frame(Duration length = {}, std::initializer_list<Touch> touches = {}) {
    runtime.Frame(length, touches);
    return std::exchange(journal, {});
  }

  Journal Swipe(Vec2 from, Vec2 to) {
    return Frame({}, {{Touch::Phase::Down, from}, {Touch::Phase::Up, to}});
  }
  Journal Tap(Vec2 point) { return Swipe(point, point); }

 private:
  class Silence final : public Speaker {
    void Play(const Sound& /*sound*/) override {}
    void SetMuted(bool /*muted*/) override {}
  };

  static void Ignore(const std::string& /*line*/) {}

  Random random_{1};
  Silence speaker_;

 public:
  Image up;
  Image down;
  Journal journal;
  Preferences preferences;
  Runtime runtime{{preferences, random_, speaker_, Ignore}, [](Scene& /*scene*/) {}};
};

}  // namespace tilegrove
