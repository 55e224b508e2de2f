#pragma once
// Turns frame times (seconds, as floats) into whole milliseconds without
// drift: the part of a frame below one millisecond is carried into the next
// frame instead of being cut off, so N seconds of frames count N * 1000 ms at
// any frame rate (at 60 frames a second, frames count 17, 17, 16, 17, 17, 16 ...
// rather than 16 each, which would stretch a 10:00 countdown to 10:25).
//
// Every scene keeps one and asks it once per frame; the millisecond figure then
// feeds both the money step and the auction countdown.
#include <cstdint>

namespace game::economy {

class FrameClock {
 public:
  // Whole milliseconds elapsed with this frame (never negative).
  int64_t take(float dtSeconds);
  void reset() { carryMs_ = 0; }
  double carryMs() const { return carryMs_; }

 private:
  double carryMs_ = 0;
};

}  // namespace game::economy
