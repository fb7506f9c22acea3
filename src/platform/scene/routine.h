// Routines are sequences that take time, written top to bottom with `co_await Wait(...)`. The
// scheduler owns them and the game's clock.
#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <utility>

#include "platform/scene/ref.h"

namespace tilegrove {

using namespace std::chrono_literals;  // NOLINT(google-build-using-namespace): 50ms reads best
using Duration = std::chrono::microseconds;

constexpr float Seconds(Duration duration) {
  return std::chrono::duration<float>(duration).count();
}

// Does nothing until it is handed to `Component::Run`. Its parameters must be values, or
// references to things that outlive its component.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }

    Duration asked{};
    Duration waited{};
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class Scheduler;
  explicit Routine(Handle handle) : handle_(handle) {}

  Handle handle_;
};

// Resumes in the first later frame by which the time has passed, and yields the time that did.
class [[nodiscard]] Wait {
 public:
  explicit Wait(Duration duration) : duration_(duration) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) noexcept {
    promise_ = &handle.promise();
    promise_->asked = duration_;
  }
  Duration await_resume() const noexcept { return promise_->waited; }

 private:
  Duration duration_;
  Routine::promise_type* promise_ = nullptr;
};

inline Wait NextFrame() { return Wait(Duration::zero()); }

class Scheduler {
 public:
  // Runs the routine to its first wait. It ends when `owner` is destroyed.
  void Start(const Referable& owner, Routine routine);
  // Safe from within one of the owner's routines, which then ends at its next wait.
  void Stop(const Referable& owner);
  bool IsRunning(const Referable& owner) const;

  void BeginFrame(Duration elapsed);
  // Earliest first, so a long frame keeps the order that short ones would have given.
  void ResumeDue(const std::function<void()>& before_each);
  void DropEnded();

  // Empty when nothing is waiting.
  std::optional<Duration> TimeToNextDue() const { return Soonest(Duration::min()); }
  // The same, leaving out the routines that only wait for the next frame.
  std::optional<Duration> TimeToNextWait() const { return Soonest(now_); }

 private:
  struct Entry {
    Routine routine;
    Ref<const Referable> owner;
    Duration since{};
    Duration due{};
    std::uint64_t frame = 0;

    bool Ended() const { return !owner || routine.handle_.done(); }
  };

  std::optional<Duration> Soonest(Duration due_after) const;
  void Resume(Entry& entry) const;

  std::list<Entry> entries_;  // A list, because a running routine may start others.
  Duration now_{};
  std::uint64_t frame_ = 0;
};

}  // namespace tilegrove
