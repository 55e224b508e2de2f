#pragma once
// The player's career record: what they have bid on, bought, found and played
// since the first run. Each event adds to its own "stats*" key where it happens
// and is saved by the flush that event makes anyway (the knock-down, the
// reveal's credit, the slot's stake, the end of a game), so nothing here
// flushes. A missing or damaged counter reads as 0; counters stop at the top of
// their range instead of wrapping.
#include <cstdint>

namespace eng {
class SettingsStore;
}

namespace game::career {

inline constexpr int kHanoiFirstRings = 3;
inline constexpr int kHanoiLastRings = 8;

// An auction scene started.
void auctionEntered(eng::SettingsStore& store);
// The player bought a storage for `price`.
void storageBought(eng::SettingsStore& store, int32_t price);
// The reveal credited an item worth `value`; `picture` is its picture number,
// `big` says whether it is one of the big items.
void itemFound(eng::SettingsStore& store, int32_t value, int picture, bool big);
// The reveal found a special.
void specialFound(eng::SettingsStore& store);

enum class BlackJackOutcome { Won, Lost, Pushed };
void blackJackSettled(eng::SettingsStore& store, BlackJackOutcome outcome);

// A slot spin took `stake`; a finished spin paid `amount` (0 for nothing).
void slotSpun(eng::SettingsStore& store, int32_t stake);
void slotPaid(eng::SettingsStore& store, int32_t amount);

// A Tower of Hanoi game of `rings` (3..8) finished with `stars` (0..5).
void hanoiFinished(eng::SettingsStore& store, int rings, int stars);

// Whether the "tap to bid" hint is due in the auction starting now: only in
// the player's first auction (nothing bought yet and never shown before). A due
// hint is marked shown here; the auction's start saves it with its fresh lot
// record, so it never comes back.
bool takeFirstAuctionHint(eng::SettingsStore& store);

// The whole record as read back, every counter 0 or more.
struct Record {
  int32_t auctions = 0;
  int32_t storagesBought = 0;
  int32_t totalPaid = 0;
  int32_t totalFound = 0;
  int64_t profit() const { return int64_t{totalFound} - totalPaid; }
  int32_t bestFindValue = 0;
  int bestFindPicture = 0;  // 0: nothing found yet (or a picture number out of range)
  bool bestFindBig = false;
  int32_t specials = 0;
  int32_t blackJackWon = 0, blackJackLost = 0, blackJackPushed = 0;
  int32_t slotSpins = 0, slotStaked = 0, slotPaid = 0;
  // The slot's return, winnings per stake in whole percent (rounded to the
  // nearest); -1 before the first stake.
  int64_t slotReturnPercent() const {
    return slotStaked > 0 ? (200 * int64_t{slotPaid} + slotStaked) / (2 * int64_t{slotStaked}) : -1;
  }
  // Index rings - 3. Best is 0..5; a count with no finished game has games 0.
  int hanoiBest[kHanoiLastRings - kHanoiFirstRings + 1] = {};
  int32_t hanoiGames[kHanoiLastRings - kHanoiFirstRings + 1] = {};
};
Record readRecord(const eng::SettingsStore& store);

}  // namespace game::career
