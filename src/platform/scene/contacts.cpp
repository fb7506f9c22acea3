/*
 * Each update works out afresh which target lies under each seeker's centre and compares that with
 * the set from the update before. Pairs that are gone are reported first, then those that last or
 * begin, to both sides each time. A contact carries both tags itself, so when one side has been
 * destroyed the other can still be told what it lost.
 */
#include "platform/scene/contacts.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace tilegrove {

Collider::Collider(SceneObject& object, std::string_view own_tag, Vec2 world_size)
    : Component(object), tag(own_tag), size(world_size) {
  object.scene().contacts().Add(*this);
}

void Contacts::Update() {
  // Dereferencing a Ref to a destroyed collider throws, and FindAll does so without a check, so
  // dead ones go first.
  std::erase_if(colliders_, [](const Ref<Collider>& collider) { return !collider; });
  const std::vector<Contact> before = std::exchange(contacts_, FindAll());

  for (const Contact& old : before) {
    const bool lasts = std::ranges::any_of(contacts_, [&](const Contact& contact) {
      return contact.seeker.get() == old.seeker.get() && contact.target.get() == old.target.get();
    });
    if (lasts) continue;
    ReportExit(old.seeker, old.target_tag);
    ReportExit(old.target, old.seeker_tag);
  }
  for (const Contact& contact : contacts_) {
    ReportContact(contact.seeker, contact.target);
    ReportContact(contact.target, contact.seeker);
  }
}

std::vector<Contacts::Contact> Contacts::FindAll() const {
  struct Placed {
    Collider* collider;
    Vec2 centre;
    Rect box;
  };
  std::vector<Placed> live;
  live.reserve(colliders_.size());
  for (const Ref<Collider>& collider : colliders_) {
    if (!collider->IsLive()) continue;
    const Vec2 centre = collider->Centre();
    live.push_back({collider.get(), centre, Rect::Around(centre, collider->size)});
  }

  std::vector<Contact> found;
  for (const Placed& seeker : live) {
    if (seeker.collider->seeks.empty()) continue;
    // Where boxes of the sought tag overlap, the collider added first wins. Boxes of width 1
    // centred on x 0 and 1 meet at 0.5, and that point belongs to the second alone.
    const auto target = std::ranges::find_if(live, [&](const Placed& other) {
      return other.box.Contains(seeker.centre) && other.collider->tag == seeker.collider->seeks;
    });
    if (target == live.end()) continue;
    found.push_back(
        {seeker.collider, target->collider, seeker.collider->tag, target->collider->tag});
  }
  return found;
}

void Contacts::ReportExit(const Ref<Collider>& to, std::string_view other_tag) {
  if (!to) return;
  for (const auto& component : to->object().components()) component->OnContactExit(other_tag);
}

void Contacts::ReportContact(const Ref<Collider>& to, const Ref<Collider>& other) {
  // Callbacks run between reports, and an earlier one may have destroyed either side.
  if (!to || !other) return;
  for (const auto& component : to->object().components()) {
    component->OnContact(other->object(), other->tag);
  }
}

}  // namespace tilegrove
