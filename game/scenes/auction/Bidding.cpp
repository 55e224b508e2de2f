/*
 * Draws the random parts of the bidding and does the price and clock arithmetic, keeping no state
 * of its own.
 */
#include "game/scenes/auction/Bidding.h"

namespace bidding {

namespace {
uint32_t draw(uint32_t m) {
  return eng::random32() % m;
}
}  // namespace

MaximumDraw drawMaximum(int v) {
  MaximumDraw d;
  const uint32_t f = draw(10) == 7 ? 1 : 0;
  d.flag = static_cast<int>(f);
  int m = static_cast<int>(draw(20));
  d.randomModulus = 20;
  struct Rule {
    uint32_t test, hit, modulus;
  };
  const Rule rules[] = {
      {3 + f, 2, 50},
      {9 + f, 5, 100},
      {20 + f, 10, 250},
      {45 + f, 20, 400},
      {f ? 782u : 777u, 666, 666},
  };
  // Every rule rolls even after a hit, so the last hit replaces the random part, possibly with a
  // smaller one.
  for (const Rule& r : rules) {
    if (draw(r.test) == r.hit) {
      m = static_cast<int>(draw(r.modulus));
      d.randomModulus = static_cast<int>(r.modulus);
    }
  }
  if (v >= 1) {
    m += v / 2;
    if (draw(7 + f) == 2) m += static_cast<int>(v * 0.3);
    if (draw(25 + f) == 6) m += static_cast<int>(v * 0.6);
  }
  if (m > kMaxBid) m = kMaxBid;
  d.maximum = m;
  return d;
}

int drawScheduleDelay() {
  return static_cast<int>(draw(5000)) + 3000;
}

int playerBidPrice(int price, int money) {
  // At price 100, money 105 bids 105; money must exceed the price, since 90 would bid 90.
  return money - price < kStep ? money : price + kStep;
}

int tickerFrame(int t) {
  if (t <= 0) return -1;
  if (t > 8000) return 0;
  // 8000 gives 8 - 7 = 1 and 1000 gives 8 - 0 = 8.
  return 8 - (t - 1) / 1000;
}

}  // namespace bidding
