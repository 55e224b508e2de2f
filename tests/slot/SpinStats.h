#pragma once
// Many spins of the three reels at a fixed frame rate, with whatever random
// source is installed, and what they show: how often each reel stops on each
// code or on a boundary, how often a forced win was armed, what was paid; and
// the return per 1$ staked that given shares imply. Used by the reel tests and
// the slot-machine benchmark.
#include <array>
#include <cstdint>

#include "game/scenes/casino/Reels.h"

namespace slot_stats {

// Index 0: the boundary (-1); 1..12: the codes.
using Shares = std::array<std::array<double, 13>, slot::kReels>;
inline int slotOf(int result) {
  return result == slot::kBoundary ? 0 : result;
}

struct Tally {
  int64_t spins = 0;
  int64_t armed = 0;  // spins that carried a forced win when they started
  int64_t paid = 0;   // dollars paid over all spins
  // Stops per reel over the spins without a forced win.
  std::array<std::array<int64_t, 13>, slot::kReels> stops{};
  int64_t plainSpins = 0;

  void add(const Tally& o) {
    spins += o.spins;
    armed += o.armed;
    paid += o.paid;
    plainSpins += o.plainSpins;
    for (size_t r = 0; r < stops.size(); ++r)
      for (size_t i = 0; i < stops[r].size(); ++i) stops[r][i] += o.stops[r][i];
  }

  Shares shares() const {
    Shares s{};
    for (size_t r = 0; r < s.size(); ++r)
      for (size_t i = 0; i < s[r].size(); ++i)
        s[r][i] =
            plainSpins ? static_cast<double>(stops[r][i]) / static_cast<double>(plainSpins) : 0.0;
    return s;
  }
  double armRate() const {
    return spins ? static_cast<double>(armed) / static_cast<double>(spins) : 0.0;
  }
  double paidPerSpin() const {
    return spins ? static_cast<double>(paid) / static_cast<double>(spins) : 0.0;
  }
};

// `spins` spins one after another from a fresh machine, each frame dt seconds.
inline Tally playSpins(float cellHeight, float screenHeight, int spins, float dt = 1.0f / 60) {
  Tally t;
  slot::SlotReels reels(cellHeight, screenHeight);
  for (int i = 0; i < spins; ++i) {
    slot::SlotReels::armForcedWin();
    const bool armed = fakeWin != 0.0f;
    reels.start();
    for (int frame = 0; frame < 100000 && reels.spinning(); ++frame) reels.update(dt);
    const int r[3] = {reels.reel(1).reelResult, reels.reel(2).reelResult, reels.reel(3).reelResult};
    ++t.spins;
    t.paid += slot::checkWinnings(r[0], r[1], r[2]).amount;
    if (armed) {
      ++t.armed;
    } else {
      ++t.plainSpins;
      for (int n = 0; n < 3; ++n)
        ++t.stops[static_cast<size_t>(n)][static_cast<size_t>(slotOf(r[n]))];
    }
  }
  return t;
}

// The return per 1$ of a spin whose reels stop with these shares, a forced win
// being armed at `armRate`: an armed spin with a symbol other than the cherry
// on reel 1 pays that symbol's three of a kind; otherwise the reels pay what
// they show.
inline double returnFromShares(const Shares& p, double armRate) {
  double plain = 0, armedPays = 0;
  for (int a = -1; a <= 12; ++a) {
    if (a == 0) continue;
    const double pa = p[0][static_cast<size_t>(slotOf(a))];
    if (a >= 1 && a <= 11) armedPays += pa * slot::kThreeOfAKind[static_cast<size_t>(a - 1)];
    for (int b = -1; b <= 12; ++b) {
      if (b == 0) continue;
      const double pb = p[1][static_cast<size_t>(slotOf(b))];
      for (int c = -1; c <= 12; ++c) {
        if (c == 0) continue;
        const double pc = p[2][static_cast<size_t>(slotOf(c))];
        const double x = pa * pb * pc * slot::checkWinnings(a, b, c).amount;
        plain += x;
        if (a == slot::kBoundary || a == slot::kCherry) armedPays += x;
      }
    }
  }
  return (1 - armRate) * plain + armRate * armedPays;
}

}  // namespace slot_stats
