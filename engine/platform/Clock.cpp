/*
 * Supplies the one clock the game reads, creating the system clock on first use unless setClock()
 * installed another.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace eng {

namespace {

class SystemClock : public Clock {
 public:
  int64_t nowSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
  // Runs from 0 to 365; a failed conversion also gives 0.
  int dayOfYear() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return local.tm_yday;
  }
};

std::unique_ptr<Clock>& installedClock() {
  static std::unique_ptr<Clock> c;
  return c;
}

}  // namespace

Clock& clock() {
  auto& c = installedClock();
  if (!c) c = std::make_unique<SystemClock>();
  return *c;
}

void setClock(std::unique_ptr<Clock> c) {
  // Destroys the clock installed before, so references from clock() must not be kept across this
  // call. After null, the next clock() builds a SystemClock.
  installedClock() = std::move(c);
}

}  // namespace eng
