/*
 * Keeps two process-wide atomic marks; taking one reads and clears it in a single exchange, so a
 * mark set meanwhile by another thread is not wiped out unseen.
 */
#include "engine/core/Redraw.h"

#include <atomic>

namespace eng {

namespace {
// Set at start: nothing has been presented yet.
std::atomic<bool> dirty{true};
std::atomic<bool> lost{false};
}  // namespace

void markPictureLost() {
  lost.store(true, std::memory_order_relaxed);
  markFrameDirty();
}

bool takePictureLost() {
  return lost.exchange(false, std::memory_order_relaxed);
}

void markFrameDirty() {
  dirty.store(true, std::memory_order_relaxed);
}

bool isFrameDirty() {
  return dirty.load(std::memory_order_relaxed);
}

bool takeFrameDirty() {
  return dirty.exchange(false, std::memory_order_relaxed);
}

}  // namespace eng
