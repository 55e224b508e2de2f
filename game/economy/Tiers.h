#pragma once
// Special-item tiers and what they buy.
//
// Specials sit in rows of four columns, named by a two-digit code (tens = row,
// units = column): 11..14 money row, 21..24 time row, 31..34 a third row that
// nothing produces. A row's tier is the number of complete sets held, the
// smallest count of its four columns, capped at 5. The money tier picks the
// regeneration periods, the time tier the wait between auctions; any tier value
// outside 1..5 behaves like 0.
#include <cstdint>

namespace eng {
class SettingsStore;
}

namespace game::economy {

inline constexpr int kMaxTier = 5;

int onlinePeriodSeconds(int moneyTier);   // 60, 50, 40, 30, 20, 10
int offlinePeriodMinutes(int moneyTier);  // 15, 13, 11, 9, 7, 5
int64_t auctionWaitMs(int timeTier);      // 600000 .. 60000
int reminderDelaySeconds(int timeTier);   // the wait plus 3 s: 603 .. 63

// The smallest of the row's four counts; rows 1 and 2 cap it at 5.
int rowTier(const int32_t counts[4], bool capped = true);
// The same from the stored "tier%i" counts of a row (1, 2 or 3).
int storedRowTier(const eng::SettingsStore& store, int row);

// Main menu: recomputes all three rows and writes "moneyTier", "timeToAuctionTier"
// and "showWeight", flushing after each.
void recomputeAllTiers(eng::SettingsStore& store);
// Specials scene: recomputes rows 1 and 2 and writes their tiers (one flush).
void recomputeMoneyAndTimeTiers(eng::SettingsStore& store);
// The reveal found one special: its count grows by one (flushed) and the tier
// of its row is recomputed and stored (flushed). Only positive codes come here.
void recordFoundSpecial(eng::SettingsStore& store, int code);

}  // namespace game::economy
