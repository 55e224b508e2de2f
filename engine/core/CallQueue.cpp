/*
 * Keeps waiting calls in three lists and moves the due ones out before running them, so a running
 * call may queue more. Only the next-frame list is locked; the other two must stay on one thread.
 */
#include "engine/core/CallQueue.h"

#include <algorithm>

#include "engine/platform/Clock.h"

namespace eng::detail {

namespace {
// See Action.cpp: a timed call runs in the frame whose summed time reaches it.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void CallQueue::runOnNextFrame(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(nextFrameMutex_);
  nextFrame_.push_back(std::move(fn));
}

void CallQueue::runAfter(float seconds, std::function<void()> fn) {
  if (fn) timed_.push_back({std::max(0.0f, seconds), std::move(fn)});
}

void CallQueue::runAtTime(int64_t epochSeconds, std::function<void()> fn) {
  if (fn) atTime_.push_back({epochSeconds, std::move(fn)});
}

void CallQueue::runDueAtTime() {
  if (atTime_.empty()) return;
  const int64_t now = clock().nowSeconds();
  std::vector<std::function<void()>> due;
  for (auto it = atTime_.begin(); it != atTime_.end();) {
    if (it->epochSeconds <= now) {
      due.push_back(std::move(it->fn));
      it = atTime_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& fn : due) fn();
}

void CallQueue::runFrame(float dt) {
  std::vector<std::function<void()>> queued;
  {
    std::lock_guard lock(nextFrameMutex_);
    // Swapped out so the calls run unlocked: one that calls runOnNextFrame() would otherwise block
    // on this mutex.
    queued.swap(nextFrame_);
  }
  for (auto& fn : queued) fn();
  queued.clear();
  runDueAtTime();

  if (timed_.empty()) return;
  std::vector<std::function<void()>> due;
  for (auto it = timed_.begin(); it != timed_.end();) {
    // A delay added by the calls just run loses this dt too: with dt 0.016, their runAfter(0.01)
    // is due at once.
    it->remaining -= dt;
    if (it->remaining <= kTimeSlack) {
      due.push_back(std::move(it->fn));
      it = timed_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& fn : due) fn();
}

}  // namespace eng::detail
