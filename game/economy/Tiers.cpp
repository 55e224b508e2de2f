/*
 * Stored counts of special items are turned into tiers, and tiers into periods and waits. storeRow
 * is the common step: it reads a row's four counts, takes the smallest and writes the setting that
 * row controls. The public functions differ in which rows they refresh and how often they flush.
 */
#include "game/economy/Tiers.h"

#include <algorithm>
#include <limits>

#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"

namespace game::economy {

namespace {
bool known(int tier) {
  return tier >= 1 && tier <= kMaxTier;
}
}  // namespace

int onlinePeriodSeconds(int moneyTier) {
  // Tier 1 gives 50 and tier 5 gives 50 - 40 = 10; unchecked, tier 6 would give a period of 0.
  return known(moneyTier) ? 50 - 10 * (moneyTier - 1) : 60;
}

int offlinePeriodMinutes(int moneyTier) {
  return known(moneyTier) ? 13 - 2 * (moneyTier - 1) : 15;
}

int64_t auctionWaitMs(int timeTier) {
  static constexpr int64_t kWait[] = {600000, 480000, 360000, 240000, 120000, 60000};
  return known(timeTier) ? kWait[timeTier] : kWait[0];
}

int reminderDelaySeconds(int timeTier) {
  return static_cast<int>(auctionWaitMs(timeTier) / 1000) + 3;
}

int rowTier(const int32_t counts[4], bool capped) {
  // Counts of 3, 1, 4 and 2 make one complete set, so the tier is 1.
  int32_t lowest = *std::min_element(counts, counts + 4);
  return capped ? std::min<int32_t>(lowest, kMaxTier) : lowest;
}

namespace {
void readRow(const eng::SettingsStore& store, int row, int32_t counts[4]) {
  for (int column = 1; column <= 4; ++column) {
    // Row 2, column 3 is code 23, kept in slot 2.
    counts[column - 1] = settingKeys::readSpecialCount(store, row * 10 + column);
  }
}
}  // namespace

int storedRowTier(const eng::SettingsStore& store, int row) {
  int32_t counts[4];
  readRow(store, row, counts);
  // Row 3 goes uncapped, since storeRow only asks whether it holds at least one set.
  return rowTier(counts, row != 3);
}

namespace {
void storeRow(eng::SettingsStore& store, int row) {
  if (row == 1) {
    store.setInt(settingKeys::kMoneyTier, storedRowTier(store, 1));
  } else if (row == 2) {
    store.setInt(settingKeys::kTimeToAuctionTier, storedRowTier(store, 2));
  } else {
    store.setBool(settingKeys::kShowWeight, storedRowTier(store, 3) >= 1);
  }
}
}  // namespace

void recomputeAllTiers(eng::SettingsStore& store) {
  for (int row = 1; row <= 3; ++row) {
    storeRow(store, row);
    store.flush();
  }
}

void recomputeMoneyAndTimeTiers(eng::SettingsStore& store) {
  storeRow(store, 1);
  storeRow(store, 2);
  store.flush();
}

void recordFoundSpecial(eng::SettingsStore& store, int code) {
  const std::string key = settingKeys::tier(code);
  const int32_t held = settingKeys::readSpecialCount(store, code);
  // A count already at the top of its range stays there rather than wrapping.
  store.setInt(key, held < std::numeric_limits<int32_t>::max() ? held + 1 : held);
  store.flush();
  // The new count must already be in the store, because storeRow reads all four counts from there.
  // Code 23 refreshes row 2.
  storeRow(store, code < 20 ? 1 : code < 30 ? 2 : 3);
  store.flush();
}

}  // namespace game::economy
