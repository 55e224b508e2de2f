#pragma once
// Wall-clock time as the game sees it: whole seconds since the epoch and the
// local day of the year. Tests install a settable clock.
#include <cstdint>
#include <memory>

namespace eng {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t nowSeconds() = 0;  // seconds since the epoch (local calendar time, mktime)
  virtual int dayOfYear() = 0;       // local day of the year, 0 = 1 January
};

Clock& clock();
void setClock(std::unique_ptr<Clock> c);  // null restores the system clock

}  // namespace eng
