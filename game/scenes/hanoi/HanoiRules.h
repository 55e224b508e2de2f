#pragma once
// The Tower of Hanoi's rules, free of sprites: the ring count the player may
// choose, the three stacks, which tower a drop lands on, whether a move is
// legal, when the puzzle is solved and how many stars it earns.
//
// Rings are numbered 1..n from the largest (1) to the smallest (n), so a
// larger number means a smaller ring; a ring may only go onto an empty tower
// or onto a larger ring (a smaller number).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::hanoi {

inline constexpr int kMinRings = 3;
inline constexpr int kMaxRings = 8;  // the sheet holds eight rings

// --- the ring count ---

// A stored count held within 3..8 (a damaged or edited settings file).
int clampRings(int64_t stored);
// The chooser's minus: one fewer, 8 from a count of 9 or more, at least 3.
int ringsAfterMinus(int64_t count);
// The chooser's plus: one more, 3 from a count below 3, at most 8.
int ringsAfterPlus(int64_t count);

// --- the rating ---

// 2^n - 1, the fewest moves that solve n rings.
int optimalMoves(int rings);
inline constexpr int kMaxStars = 5;
// 0..5 stars: 5 for the fewest moves; otherwise, with T = 2^n + 3n, 4 up to
// T - 5 moves, 3 up to T, 2 up to T + 10, 1 up to T + 20 and 0 beyond.
int starRating(int rings, int moves);

// --- the board ---

enum class Tower { Left = 0, Middle = 1, Right = 2 };
inline constexpr int kTowers = 3;

// The two towers a ring taken from `from` may land on, in the order a drop
// that touches both is given to them: from the left, middle then right; from
// the middle, left then right; from the right, left then middle.
std::array<Tower, 2> candidateTargets(Tower from);
// The first candidate that the dropped ring touches; -1 when it touches none
// (dropped in the open or back on its own tower). `touches` is indexed by tower.
int chooseTarget(Tower from, const std::array<bool, kTowers>& touches);

enum class DropResult {
  Back,     // no other tower touched: the ring goes back, nothing counted
  Illegal,  // onto a smaller ring: back, with the wrong-move sound, nothing counted
  Moved,    // onto an empty tower or a larger ring: one move counted
};

class Board {
 public:
  // n rings stacked on the left tower, ring 1 at the bottom.
  explicit Board(int rings);

  int rings() const { return rings_; }
  int moves() const { return moves_; }
  // Bottom first.
  const std::vector<int>& stack(Tower tower) const { return stacks_[static_cast<size_t>(tower)]; }
  // The ring on top of a tower, 0 when the tower is empty.
  int top(Tower tower) const;
  // The tower holding a ring, or -1 for a ring not on the board.
  int towerOf(int ring) const;
  bool isOnTop(int ring) const;

  // Drops the top ring of `from` on tower `target` (-1: none touched).
  DropResult drop(Tower from, int target);
  // Every ring on the right-hand tower; the middle one does not count.
  bool isSolved() const;

 private:
  int rings_;
  int moves_ = 0;
  std::array<std::vector<int>, kTowers> stacks_;
};

}  // namespace game::hanoi
