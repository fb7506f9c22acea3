// Contacts between tagged boxes. A collider that seeks a tag touches the one box of that tag that
// lies under its centre, so nothing ever touches two cells of a grid.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/scene_object.h"

namespace tilegrove {

// Tags must be string constants.
class Collider final : public Component {
 public:
  Collider(SceneObject& object, std::string_view own_tag, Vec2 world_size);

  std::string_view tag;
  std::string_view seeks;  // Empty for one that is only ever found.
  Vec2 size;
  Vec2 offset;  // From the object, in world units.
  bool enabled = true;

 private:
  friend class Contacts;

  bool IsLive() const { return enabled && object().IsActiveInScene(); }
  Vec2 Centre() const { return object().World().position + offset; }
};

class Contacts {
 public:
  void Add(Collider& collider) { colliders_.emplace_back(&collider); }

  // Tells both sides of every contact that has ended, then of every one that lasts or begins.
  void Update();

 private:
  struct Contact {
    Ref<Collider> seeker;
    Ref<Collider> target;
    std::string_view seeker_tag;
    std::string_view target_tag;
  };

  std::vector<Contact> FindAll() const;
  static void ReportExit(const Ref<Collider>& to, std::string_view other_tag);
  static void ReportContact(const Ref<Collider>& to, const Ref<Collider>& other);

  std::vector<Ref<Collider>> colliders_;
  std::vector<Contact> contacts_;
};

}  // namespace tilegrove
