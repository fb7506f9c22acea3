/*
 * Runs each routine from wait to wait on a clock that only BeginFrame moves. Stop merely clears
 * the owner, and the entry stays in the list until DropEnded, so a routine can stop itself and the
 * pointers gathered in ResumeDue stay valid.
 */
#include "platform/scene/routine.h"

#include <algorithm>
#include <vector>

namespace tilegrove {

void Scheduler::Start(const Referable& owner, Routine routine) {
  entries_.push_back({.routine = std::move(routine), .owner = &owner});
  Resume(entries_.back());
}

void Scheduler::Stop(const Referable& owner) {
  for (Entry& entry : entries_) {
    if (entry.owner.get() == &owner) entry.owner = nullptr;
  }
}

bool Scheduler::IsRunning(const Referable& owner) const {
  return std::ranges::any_of(
      entries_, [&](const Entry& entry) { return entry.owner.get() == &owner && !entry.Ended(); });
}

void Scheduler::BeginFrame(Duration elapsed) {
  now_ += elapsed;
  ++frame_;
}

void Scheduler::ResumeDue(const std::function<void()>& before_each) {
  std::vector<Entry*> due;
  for (Entry& entry : entries_) {
    // The frame test allows one resume per frame; without it a routine started this frame with a
    // zero wait would be due again at once.
    if (entry.frame < frame_ && entry.due <= now_) due.push_back(&entry);
  }
  std::ranges::stable_sort(due, {}, &Entry::due);
  for (Entry* entry : due) {
    before_each();
    // A routine resumed earlier in this loop may have stopped this one.
    if (!entry->Ended()) Resume(*entry);
  }
}

void Scheduler::DropEnded() { entries_.remove_if(std::mem_fn(&Entry::Ended)); }

std::optional<Duration> Scheduler::Soonest(Duration due_after) const {
  std::optional<Duration> soonest;
  for (const Entry& entry : entries_) {
    if (entry.Ended() || entry.due <= due_after) continue;
    const Duration left = std::max(entry.due - now_, Duration::zero());
    if (!soonest || left < *soonest) soonest = left;
  }
  return soonest;
}

void Scheduler::Resume(Entry& entry) const {
  Routine::promise_type& promise = entry.routine.handle_.promise();
  // Yields the real time, not the time asked for: a 50ms wait resumed after 64ms gives 64ms.
  promise.waited = now_ - entry.since;
  entry.routine.handle_.resume();
  entry.since = now_;
  entry.due = now_ + promise.asked;
  entry.frame = frame_;
}

}  // namespace tilegrove
