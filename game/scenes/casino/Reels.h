#pragma once
// The slot machine's three reels and what a spin pays, free of the scene.
//
// A reel is a strip of twelve cells (codes 1..12, the same order on every
// reel) that scrolls down at 1000 units a second. From bottom to top it reads
// 3, 2, 1, 4, 5, ... 12, with cell 1 on the payline (y = h/2) at the start;
// a cell that reaches the bottom edge goes back on top, so the strip is a
// closed loop. When a reel's spin time runs out it snaps to the nearest
// half-cell below: the payline then shows one cell (its code) or the boundary
// between two (-1). Reel 1 spins 1.0-2.0 s, reel 2 2.2-3.2 s, reel 3
// 3.4-4.4 s. On one spin in forty a forced win is armed: if reel 1 shows a
// symbol other than the cherry, reels 2 and 3 run on until they show it too.
//
// A single cherry pays 2, two or three pay 5, three equal other symbols pay
// their table entry (10 to 150). A spin costs 1.
//
// The scene owns one SlotReels, starts it after the handle animation, calls
// update() every frame and mirrors the cells' heights and tilts onto its sprites.
#include <array>
#include <cstddef>
#include <cstdint>

// 1.0 while the current spin carries a forced win, 0.0 otherwise.
extern float fakeWin;

namespace slot {

inline constexpr int kCells = 12;
inline constexpr int kReels = 3;
inline constexpr int kBoundary = -1;  // the payline lies between two cells
inline constexpr int kCherry = 12;
inline constexpr float kUnitsPerMs = 1.0f;  // reels run at 1000 units a second
inline constexpr float kMaxTilt = 40;       // degrees about the horizontal axis
inline constexpr int kSpinCost = 1;
inline constexpr uint32_t kForcedWinOdds = 40;  // one spin in forty ...
inline constexpr uint32_t kForcedWinDraw = 7;   // ... whose draw mod 40 is 7

// Three of a kind of codes 1..11 pays kThreeOfAKind[code - 1].
inline constexpr std::array<int, 11> kThreeOfAKind = {100, 90, 80, 70, 60, 50, 150, 40, 30, 20, 10};

// --- payout ---
struct Payout {
  int amount;
  bool wonRound;  // any cherry, or three equal cells
};
// r1, r2, r3: the payline of reels 1, 2 and 3 (codes 1..12, or -1).
Payout checkWinnings(int r1, int r2, int r3);

// --- stop rule ---
struct StopRule {
  int result;   // A's code, or -1 for the boundary below it
  float shift;  // how far the reel moves down to settle
};
// e: how far the centre of A (the nearest cell centre at or above the payline)
// lies above the payline, 0 <= e < H. Up to half a cell A is centred on the
// payline; above that, A's lower edge goes onto it.
StopRule stopRule(int codeOfA, float e, float cellHeight);

// The tilt of a cell at height y: 0 on the payline, up to 40 degrees at a
// sixth of the screen above or below it (negative above), like a drum.
float tiltAt(float y, float screenHeight);

// --- one reel ---
struct Cell {
  int code;
  float y;     // centre height
  float tilt;  // degrees about the horizontal axis
};

class Reel {
 public:
  Reel(float cellHeight, float screenHeight);

  const std::array<Cell, kCells>& cells() const { return cells_; }
  float cellHeight() const { return cellHeight_; }
  float payline() const { return screenHeight_ / 2; }

  float timeLeft = 0;  // ms of spinning left; the reel scrolls while it is above 0
  int reelResult = 0;  // the payline after the last stop (-1 boundary, 0 before any)

  // Cells at or below the bottom edge go on top of the strip, as many as
  // needed: however long a frame was, the reel stays a closed strip of twelve
  // whose cells keep their heights modulo the strip's length.
  void rearange();
  // Moves the strip down by `units` and tilts every cell by its new height.
  void scroll(float units);
  // What the payline would show if the reel stopped now (the reel does not move).
  int check() const;
  // Snaps the reel onto the payline and records the result.
  int stop();

 private:
  static void rearange(std::array<Cell, kCells>& cells, float cellHeight);
  static StopRule settle(const std::array<Cell, kCells>& cells, float payline, float cellHeight);
  std::array<Cell, kCells> cells_{};
  float cellHeight_;
  float screenHeight_;
};

// --- the three reels of a spin ---
class SlotReels {
 public:
  SlotReels(float cellHeight, float screenHeight);

  Reel& reel(int n) { return reels_[static_cast<std::size_t>(n - 1)]; }  // n = 1..3
  const Reel& reel(int n) const { return reels_[static_cast<std::size_t>(n - 1)]; }
  bool spinning() const;

  // The forced win of a new spin: one 32-bit draw.
  static void armForcedWin();
  // The reel start: the three spin times, one draw each.
  void start();

  // What one frame did.
  struct Frame {
    bool stopped[kReels] = {false, false, false};  // reels that stopped this frame
    bool spinEnded = false;                        // reel 3 stopped: the payout is due
  };
  // One frame of dt seconds: the scroll step of every reel still spinning,
  // reel 1 first.
  Frame update(float dt);

 private:
  // Scroll step of reel n; true when it stopped.
  bool spinReel(int n, float dt);
  // Reel n's time ran out: stops it, or (forced win) keeps it running.
  bool timedOut(int n);
  void stopReel(int n);
  std::array<Reel, kReels> reels_;
};

}  // namespace slot
