#pragma once
// The state the kill test's child writes for its n-th flush, so that the test can
// tell each flushed state from every other one.
#include <cstdint>
#include <string>

#include "engine/store/SettingsStore.h"

namespace killtest {

constexpr int kSlots = 40;

inline std::string slotKey(int j) {
  // Keys with the characters the file format must escape or keep.
  switch (j % 4) {
    case 0:
      return "slot " + std::to_string(j);
    case 1:
      return "slot\n" + std::to_string(j);
    case 2:
      return "slot\\" + std::to_string(j) + "\\n";
    default:
      return "storage" + std::to_string(j) + "box1item3";
  }
}

inline void write(eng::SettingsStore& store, int32_t n) {
  store.setInt("counter", n);
  store.setBool("odd", n % 2 != 0);
  for (int j = 0; j < kSlots; ++j) store.setInt(slotKey(j), n * 7919 - j * 104729);
}

// Whether the store holds exactly the state of flush n.
inline bool holds(const eng::SettingsStore& store, int32_t n) {
  if (store.size() != static_cast<size_t>(kSlots) + 2) return false;
  if (store.getInt("counter", -1) != n || store.getBool("odd") != (n % 2 != 0)) return false;
  for (int j = 0; j < kSlots; ++j) {
    if (!store.contains(slotKey(j)) || store.getInt(slotKey(j)) != n * 7919 - j * 104729) {
      return false;
    }
  }
  return true;
}

}  // namespace killtest
