/*
 * Builds the settings keys and their first-run values, and reads stored integers back within their
 * limits. Two visitor functions walk the defaults in a fixed order, the first-run walk containing
 * the empty lot record, so launch and an auction's start share one list. The writers pass each
 * visited pair on to the store; readers clamp what they return and leave the store as it is.
 */
#include "game/app/Keys.h"

#include <cstdio>
#include <limits>

#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"

namespace game::settingKeys {

namespace {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // The longest key pattern with three full-width ints needs 47 characters, so no key is cut short
  // here.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

void write(eng::SettingsStore& store, const std::string& key, const Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) {
    store.setBool(key, *b);
  } else {
    store.setInt(key, std::get<int32_t>(value));
  }
}

}  // namespace

std::string tier(int code) {
  return format("tier%i", code);
}
std::string statsHanoiBest(int rings) {
  return format("statsHanoiBest%i", rings);
}
std::string statsHanoiGames(int rings) {
  return format("statsHanoiGames%i", rings);
}
std::string storageTotalBoxes(int n) {
  return format("storage%itotal_boxes", n);
}
std::string storageWon(int n) {
  return format("storage%iwon", n);
}
std::string storagePrice(int n) {
  return format("storage%iprice", n);
}
std::string storageBoxSpecial(int n, int box) {
  // This spelling is part of the stored key; changing it would lose the values already saved under
  // it.
  return format("storage%ibox%iscpecial", n, box);
}
std::string storageBoxPicture(int n, int box) {
  return format("storage%ibox%ipicture", n, box);
}
std::string storageBigItemPicture(int n, int p) {
  return format("storage%ibig_item%ipicture", n, p);
}
std::string storageBoxItem(int n, int box, int place) {
  return format("storage%ibox%iitem%i", n, box, place);
}

// Visits 26 keys per storage, 104 in all. An empty lot still counts one box, while its prices,
// pictures and items are 0.
void forEachEmptyLotRecordKey(const KeyVisitor& visit) {
  for (int n = 1; n <= kStorages; ++n) {
    visit(storageTotalBoxes(n), int32_t{1});
    visit(storageWon(n), false);
    for (int box = 1; box <= kBoxesPerStorage; ++box) visit(storageBoxSpecial(n, box), int32_t{0});
    for (int box = 1; box <= kBoxesPerStorage; ++box) visit(storageBoxPicture(n, box), int32_t{0});
    visit(storagePrice(n), int32_t{0});
    for (int p = 1; p <= kBigItemPlaces; ++p) visit(storageBigItemPicture(n, p), int32_t{0});
    for (int box = 1; box <= kItemBoxes; ++box) {
      for (int place = 1; place <= kItemsPerBox; ++place) {
        visit(storageBoxItem(n, box, place), int32_t{0});
      }
    }
  }
}

void forEachFirstRunDefault(int64_t now, const KeyVisitor& visit) {
  visit(kSound, true);
  visit(kMusic, true);
  visit(kMoney, kStartingMoney);
  visit(kMoneyTier, int32_t{0});
  visit(kLastMoneyTime, static_cast<int32_t>(now));  // stored instants are 32-bit
  visit(kAuctionTimeTier, int32_t{0});
  visit(kLastAuction, int32_t{0});
  visit(kTimeToAuctionTier, int32_t{0});
  visit(kLastAuctionDay, int32_t{0});
  visit(kTotalBagsBought, int32_t{0});
  for (int row = 1; row <= 2; ++row) {
    // Row 2, column 3 gives "tier23". Row 3 is not written; readSpecialCount takes a missing count
    // as 0.
    for (int column = 1; column <= 4; ++column) visit(tier(row * 10 + column), int32_t{0});
  }
  forEachEmptyLotRecordKey(visit);
  visit(kRingsOfHanoi, kDefaultRingsOfHanoi);
  visit(kNotFirstRead, true);
}

void writeEmptyLotRecord(eng::SettingsStore& store) {
  // Overwrites whatever the record held, unlike the first-run pass, which skips keys already
  // present.
  forEachEmptyLotRecordKey([&](const std::string& key, Value v) { write(store, key, v); });
}

int32_t readInRange(const eng::SettingsStore& store, const std::string& key, int32_t lowest,
                    int32_t highest, int32_t defaultValue) {
  const int32_t stored = store.getInt(key, defaultValue);
  // With limits 0..1000, a stored 1200 reads as 1000 and -5 as 0. A default outside the limits
  // would be clamped too.
  const int32_t value = stored < lowest ? lowest : stored > highest ? highest : stored;
  if (value != stored) {
    const std::string said = "\"" + key + "\" = " + std::to_string(stored);
    // The log id holds both key and value, so a different bad value under the same key gets its
    // own line.
    eng::logOnce("settings", "range:" + said,
                 said + " is outside " + std::to_string(lowest) + ".." + std::to_string(highest) +
                     "; read as " + std::to_string(value));
  }
  return value;
}

int32_t readMoney(const eng::SettingsStore& store) {
  return readInRange(store, kMoney, 0, std::numeric_limits<int32_t>::max());
}

int32_t readSpecialCount(const eng::SettingsStore& store, int code) {
  return readInRange(store, tier(code), 0, std::numeric_limits<int32_t>::max());
}

int32_t readTotalBagsBought(const eng::SettingsStore& store) {
  return readInRange(store, kTotalBagsBought, 0, kMaxTotalBagsBought);
}

int32_t readLastAuctionDay(const eng::SettingsStore& store) {
  return readInRange(store, kLastAuctionDay, 0, 365);
}

bool writeFirstRunDefaultsIfFresh(eng::SettingsStore& store, int64_t now) {
  // A file that was read, even in part, keeps every entry it holds: only the
  // keys it lacks get their first-run values. On a fresh install that is all of
  // them.
  if (store.getBool(kNotFirstRead, false) && store.damagedEntriesOnLoad() == 0) return false;
  bool wrote = false;
  forEachFirstRunDefault(now, [&](const std::string& key, Value v) {
    // Keeps the player's surviving entries, such as money, when a damaged file is being filled in.
    if (store.contains(key)) return;
    write(store, key, v);
    wrote = true;
  });
  // The visitor skips this key if the store holds it as false, so it is set here regardless;
  // otherwise every launch would repeat the pass.
  store.setBool(kNotFirstRead, true);
  store.flush();
  return wrote;
}

}  // namespace game::settingKeys
