/*
 * Keeps the puzzle's state and judges moves by ring and tower numbers alone. A drop is settled in
 * two steps: chooseTarget turns the touched towers into one index or -1, and Board::drop checks
 * that index against the stacks and changes them only for a legal move. The move count kept there
 * is what starRating is meant to receive.
 */
#include "game/scenes/hanoi/HanoiRules.h"

#include <algorithm>

namespace game::hanoi {

// Clamps while still 64 bits wide, so a huge stored value cannot wrap into the valid range when
// narrowed.
int clampRings(int64_t stored) {
  return static_cast<int>(std::clamp<int64_t>(stored, kMinRings, kMaxRings));
}

int ringsAfterMinus(int64_t count) {
  if (count >= 9) return kMaxRings;
  if (count >= 5) return static_cast<int>(count - 1);
  return kMinRings;
}

int ringsAfterPlus(int64_t count) {
  if (count < kMinRings) return kMinRings;
  return count + 1 > 7 ? kMaxRings : static_cast<int>(count + 1);
}

int optimalMoves(int rings) {
  return (1 << rings) - 1;
}

// With 3 rings T is 8 + 9 = 17: 7 moves earn 5 stars, 12 earn 4, 17 earn 3, 27 earn 2, 37 earn 1.
int starRating(int rings, int moves) {
  if (moves == optimalMoves(rings)) return 5;
  const int t = (1 << rings) + 3 * rings;
  if (moves <= t - 5) return 4;
  if (moves <= t) return 3;
  if (moves <= t + 10) return 2;
  if (moves <= t + 20) return 1;
  return 0;
}

std::array<Tower, 2> candidateTargets(Tower from) {
  switch (from) {
    case Tower::Left:
      return {Tower::Middle, Tower::Right};
    case Tower::Middle:
      return {Tower::Left, Tower::Right};
    case Tower::Right:
      break;
  }
  return {Tower::Left, Tower::Middle};
}

int chooseTarget(Tower from, const std::array<bool, kTowers>& touches) {
  for (Tower t : candidateTargets(from)) {
    if (touches[static_cast<size_t>(t)]) return static_cast<int>(t);
  }
  return -1;
}

Board::Board(int rings) : rings_(clampRings(rings)) {
  for (auto& s : stacks_) s.reserve(9);
  for (int r = 1; r <= rings_; ++r) stacks_[0].push_back(r);
}

int Board::top(Tower tower) const {
  const std::vector<int>& s = stack(tower);
  return s.empty() ? 0 : s.back();
}

int Board::towerOf(int ring) const {
  for (int t = 0; t < kTowers; ++t) {
    const std::vector<int>& s = stacks_[static_cast<size_t>(t)];
    if (std::find(s.begin(), s.end(), ring) != s.end()) return t;
  }
  return -1;
}

// The -1 test must come first, because top() indexes the stacks with the tower unchecked.
bool Board::isOnTop(int ring) const {
  const int t = towerOf(ring);
  return t >= 0 && top(static_cast<Tower>(t)) == ring;
}

DropResult Board::drop(Tower from, int target) {
  const int ring = top(from);
  if (ring == 0 || target < 0 || target >= kTowers || target == static_cast<int>(from)) {
    return DropResult::Back;
  }
  const Tower to = static_cast<Tower>(target);
  const int below = top(to);
  // Larger numbers are smaller rings: ring 2 may go onto ring 1 but not onto ring 3.
  if (below != 0 && below >= ring) return DropResult::Illegal;  // a smaller ring is there
  stacks_[static_cast<size_t>(from)].pop_back();
  stacks_[static_cast<size_t>(to)].push_back(ring);
  ++moves_;
  return DropResult::Moved;
}

// Two empty towers suffice, since drop() moves rings but never removes one from the board.
bool Board::isSolved() const {
  return stack(Tower::Left).empty() && stack(Tower::Middle).empty();
}

}  // namespace game::hanoi
