#include "game/scenes/casino/Reels.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Random.h"

float fakeWin = 0.0f;

namespace slot {

// --- payout ---

Payout checkWinnings(int r1, int r2, int r3) {
  const bool threeEqual = r1 == r2 && r2 == r3 && r1 != kBoundary;
  const bool anyCherry = r1 == kCherry || r2 == kCherry || r3 == kCherry;
  int amount = 0;
  if (r1 == kCherry && (r2 == kCherry || r3 == kCherry)) {
    amount = 5;
  } else if (r1 == kCherry) {
    amount = 2;
  } else if (r2 == kCherry && r3 == kCherry) {
    amount = 5;
  } else if (r2 == kCherry || r3 == kCherry) {
    amount = 2;
  } else if (threeEqual && r1 >= 1 && r1 <= 11) {
    amount = kThreeOfAKind[static_cast<size_t>(r1 - 1)];
  }
  return {amount, anyCherry || threeEqual};
}

// --- stop rule ---

StopRule stopRule(int codeOfA, float e, float cellHeight) {
  const float half = cellHeight / 2;
  if (e > half) return {kBoundary, e - half};
  return {codeOfA, e};
}

float tiltAt(float y, float screenHeight) {
  if (!(screenHeight > 0)) return 0;
  const float angle = kMaxTilt * (screenHeight / 2 - y) / (screenHeight / 6);
  return std::clamp(angle, -kMaxTilt, kMaxTilt);
}

// --- one reel ---

Reel::Reel(float cellHeight, float screenHeight)
    : cellHeight_(cellHeight), screenHeight_(screenHeight) {
  const float line = payline();
  for (int i = 0; i < kCells; ++i) {
    const int code = i + 1;
    float y = line;
    if (code == 2 || code == 3) {
      y = line - static_cast<float>(code - 1) * cellHeight;  // below the payline
    } else if (code >= 4) {
      y = line + static_cast<float>(code - 3) * cellHeight;  // above it
    }
    const float tilt = code == 1 ? 0.0f : (code <= 3 ? kMaxTilt : -kMaxTilt);
    cells_[static_cast<size_t>(i)] = {code, y, tilt};
  }
}

void Reel::rearange(std::array<Cell, kCells>& cells, float cellHeight) {
  if (!(cellHeight > 0)) return;
  auto byHeight = [](const Cell& a, const Cell& b) { return a.y < b.y; };
  // A frame so long that the whole strip went below the edge: lift it by
  // whole strips first, which changes no cell's place on the loop.
  const float strip = static_cast<float>(kCells) * cellHeight;
  const float top = std::max_element(cells.begin(), cells.end(), byHeight)->y;
  if (top <= 0) {
    const float lift = (std::floor(-top / strip) + 1) * strip;
    for (Cell& c : cells) c.y += lift;
  }
  // Then every cell at or below the bottom edge goes on top, lowest first.
  for (int i = 0; i < kCells; ++i) {
    Cell& lowest = *std::min_element(cells.begin(), cells.end(), byHeight);
    if (lowest.y > 0) break;
    const float highest = std::max_element(cells.begin(), cells.end(), byHeight)->y;
    lowest.y = highest + cellHeight;
    lowest.tilt = -kMaxTilt;
  }
}

StopRule Reel::settle(const std::array<Cell, kCells>& cells, float payline, float cellHeight) {
  // A: the cell at or above the payline nearest to it (the first in code order among equals).
  const Cell* a = nullptr;
  for (const Cell& c : cells) {
    if (c.y >= payline && (!a || c.y < a->y)) a = &c;
  }
  if (!a) return {kBoundary, 0};
  return stopRule(a->code, a->y - payline, cellHeight);
}

void Reel::rearange() {
  rearange(cells_, cellHeight_);
}

void Reel::scroll(float units) {
  for (Cell& c : cells_) {
    c.y -= units;
    c.tilt = tiltAt(c.y, screenHeight_);
  }
}

int Reel::check() const {
  std::array<Cell, kCells> settled = cells_;
  rearange(settled, cellHeight_);
  return settle(settled, payline(), cellHeight_).result;
}

int Reel::stop() {
  rearange();  // after a long last frame the strip is whole again before it is read
  const StopRule s = settle(cells_, payline(), cellHeight_);
  reelResult = s.result;
  scroll(s.shift);
  rearange();
  return reelResult;
}

// --- the three reels of a spin ---

SlotReels::SlotReels(float cellHeight, float screenHeight)
    : reels_{Reel(cellHeight, screenHeight), Reel(cellHeight, screenHeight),
             Reel(cellHeight, screenHeight)} {}

bool SlotReels::spinning() const {
  return std::any_of(reels_.begin(), reels_.end(), [](const Reel& r) { return r.timeLeft > 0; });
}

void SlotReels::armForcedWin() {
  fakeWin = eng::random32() % kForcedWinOdds == kForcedWinDraw ? 1.0f : 0.0f;
}

void SlotReels::start() {
  reel(1).timeLeft = 1000;
  reel(2).timeLeft = 2200;
  reel(3).timeLeft = 3400;
  for (Reel& r : reels_) r.timeLeft += static_cast<float>(eng::random32() % 1000);
}

SlotReels::Frame SlotReels::update(float dt) {
  Frame frame;
  for (int n = 1; n <= kReels; ++n) {
    if (reel(n).timeLeft > 0 && spinReel(n, dt)) {
      frame.stopped[n - 1] = true;
      if (n == 3) frame.spinEnded = true;
    }
  }
  return frame;
}

bool SlotReels::spinReel(int n, float dt) {
  Reel& r = reel(n);
  r.rearange();
  const float d = dt * 1000;
  r.timeLeft -= d;
  r.scroll(d * kUnitsPerMs);
  // And again after the move, so that the frame itself shows a whole strip.
  r.rearange();
  return r.timeLeft <= 0 && timedOut(n);
}

bool SlotReels::timedOut(int n) {
  const int first = reel(1).reelResult;
  if (n == 2 && fakeWin != 0.0f) {
    if (reel(2).check() != first) {
      // Not there yet: one more frame, and reel 3 waits with it.
      reel(2).timeLeft = 0.01f;
      reel(3).timeLeft += 0.01f;
      return false;
    }
    if (reel(3).timeLeft <= 0.5f) reel(3).timeLeft = 0.6f;
  } else if (n == 3 && fakeWin != 0.0f) {
    if (reel(2).timeLeft > 0) {
      reel(3).timeLeft = 0.5f;  // reel 2 is still looking for the symbol
      return false;
    }
    if (reel(3).check() != first) {
      reel(3).timeLeft = 0.01f;
      return false;
    }
  }
  stopReel(n);
  return true;
}

void SlotReels::stopReel(int n) {
  const int result = reel(n).stop();
  // A forced win needs a symbol other than the cherry on reel 1.
  if (n == 1 && (result == kBoundary || result == kCherry)) fakeWin = 0.0f;
}

}  // namespace slot
