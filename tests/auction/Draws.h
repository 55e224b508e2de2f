#pragma once
// Builds the 32-bit draws that make the generator and the bidders produce a
// chosen storage or maximum, following the order of their rules. Every box is
// drawn in value class 6 (no ceiling), so any item can be put in it.
#include <cstdint>
#include <vector>

namespace auction_test {

struct Thing {
  bool box = false;
  int picture = 1;
  std::vector<int> items;  // a box's small items, place 1 first (at most 4)
  int special = 0;         // a box's special code, 0 for none
};
inline Thing big(int picture) {
  return {false, picture, {}, 0};
}
inline Thing box(int picture, std::vector<int> items, int special = 0) {
  return {true, picture, std::move(items), special};
}

// A box's draws for a player who is poor (99$ or less) or not.
inline std::vector<uint32_t> boxDraws(const Thing& t, bool poor) {
  std::vector<uint32_t> d;
  const uint32_t count = static_cast<uint32_t>(t.items.size());
  if (count == 4) {
    d.insert(d.end(), {4, 0});  // a 4 on an even draw stays
  } else {
    d.push_back(count);
  }
  if (poor && count == 0) d.push_back(0);  // the second try is empty too
  if (poor) d.push_back(1);                // no help
  if (t.special) {
    d.insert(d.end(),
             {6, t.special / 10 == 2 ? 1u : 0u, static_cast<uint32_t>(t.special % 10 - 1)});
  } else {
    d.push_back(0);
  }
  d.insert(d.end(), {0, 0});              // G = 0
  d.insert(d.end(), {0, 1, 2, 3, 2, 1});  // every class rule fires: class 6
  for (int item : t.items) d.push_back(static_cast<uint32_t>(item - 1));
  return d;
}

// A storage's draws: its things in the order they are placed (at least one of each kind).
inline std::vector<uint32_t> storageDraws(const std::vector<Thing>& things, bool poor) {
  int bigs = 0, boxes = 0;
  for (const Thing& t : things) (t.box ? boxes : bigs) += 1;
  std::vector<uint32_t> d = {static_cast<uint32_t>(bigs - 1), static_cast<uint32_t>(boxes - 1)};
  for (const Thing& t : things) {
    if (bigs > 0 && boxes > 0) d.push_back(t.box ? 1 : 0);
    d.push_back(static_cast<uint32_t>(t.picture - 1));
    if (t.box) {
      const auto contents = boxDraws(t, poor);
      d.insert(d.end(), contents.begin(), contents.end());
      --boxes;
    } else {
      --bigs;
    }
  }
  return d;
}

// A maximum of `target` for a storage of visible value v (target >= v / 2, and
// the rest below 400).
inline std::vector<uint32_t> maximumDraws(int target, int v) {
  const int base = target - (v >= 1 ? v / 2 : 0);
  std::vector<uint32_t> d = {0};  // F = 0
  if (base < 20) {
    d.insert(d.end(), {static_cast<uint32_t>(base), 0, 0, 0, 0, 0});
  } else {
    d.insert(d.end(), {0, 0, 0, 0, 20, static_cast<uint32_t>(base), 0});  // r mod 45 = 20
  }
  if (v >= 1) d.insert(d.end(), {0, 0});
  return d;
}

inline void append(std::vector<uint32_t>& to, const std::vector<uint32_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace auction_test
