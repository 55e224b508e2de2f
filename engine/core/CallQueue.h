#pragma once
// The director's queue of calls that wait: for the next frame (from any
// thread), for an amount of frame time, or for a wall time on the clock seam.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace eng::detail {

class CallQueue {
 public:
  // Safe to call from any thread.
  void runOnNextFrame(std::function<void()> fn);
  void runAfter(float seconds, std::function<void()> fn);
  void runAtTime(int64_t epochSeconds, std::function<void()> fn);

  // Runs the calls queued before this frame (those they queue wait for the
  // next one), then those whose wall time has come, then those whose frame
  // time runs out within `dt`; each kind in the order they were asked for.
  void runFrame(float dt);
  // Calls whose wall time has come, in the order they were asked for.
  void runDueAtTime();

 private:
  // Filled from any thread (a host callback may hop over with it), emptied by runFrame().
  std::mutex nextFrameMutex_;
  std::vector<std::function<void()>> nextFrame_;
  struct Timed {
    double remaining;
    std::function<void()> fn;
  };
  std::vector<Timed> timed_;
  struct AtTime {
    int64_t epochSeconds;
    std::function<void()> fn;
  };
  std::vector<AtTime> atTime_;
};

}  // namespace eng::detail
