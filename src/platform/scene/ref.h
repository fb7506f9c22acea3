// References to scene objects and components that test false once their target is destroyed.
#pragma once

#include <memory>
#include <stdexcept>

namespace tilegrove {

class Referable {
 public:
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;

  bool IsAlive() const { return *alive_; }

 protected:
  Referable() = default;
  ~Referable() { Expire(); }

  void Expire() { *alive_ = false; }

 private:
  template <class T>
  friend class Ref;

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// For anything that may be destroyed during play. Links between things that last as long as the
// scene are plain pointers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : target_(target) {  // NOLINT(google-explicit-constructor): acts as a pointer
    if (target != nullptr) alive_ = static_cast<const Referable*>(target)->alive_;
  }

  T* get() const { return alive_ && *alive_ ? target_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!*this) throw std::logic_error("use of a destroyed scene object");
    return *target_;
  }

 private:
  T* target_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

}  // namespace tilegrove
