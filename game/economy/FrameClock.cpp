#include "game/economy/FrameClock.h"

#include <cmath>

namespace game::economy {

int64_t FrameClock::take(float dtSeconds) {
  if (!(dtSeconds > 0)) return 0;  // also drops NaN
  carryMs_ += static_cast<double>(dtSeconds) * 1000.0;
  // A float frame time of 1/60 s is a hair off 16.666...; the small tolerance
  // keeps such representation error from ever costing a whole millisecond.
  const double whole = std::floor(carryMs_ + 1e-6);
  carryMs_ -= whole;
  if (carryMs_ < 0) carryMs_ = 0;
  return static_cast<int64_t>(whole);
}

}  // namespace game::economy
