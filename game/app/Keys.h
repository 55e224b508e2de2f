#pragma once
// Every key the game keeps in the settings store, with its first-run value.
// This is the one place the names are spelled; the rest of the game uses these
// constants and builders.
//
//   "sound"             bool  sound effects on
//   "music"             bool  written on first run only
//   "money"             int   the balance in whole dollars (may exceed 1000)
//   "moneyTier"         int   money tier 0..5, from the row-1 specials
//   "lastMoneyTime"     int   epoch seconds of the last regeneration credit
//   "auctionTimeTier"   int   written on first run only
//   "lastAuction"       int   epoch seconds the wait between auctions counts from; 0 = never
//   "timeToAuctionTier" int   time tier 0..5, from the row-2 specials
//   "lastAuctionDay"    int   local day of the year the last auction ended
//   "totalBagsBought"   int   storages bought since the first run, 0..1000
//   "tier11".."tier34"  int   copies held of each special
//   "showWeight"        bool  every row-3 special is held
//   lot record          the storages of the current auction (storage1..4)
//   "ringsOfHanoi"      int   rings of the next Tower of Hanoi game, 3..8 (read with default 3)
//   "not_first_read"    bool  the first-run defaults have been written
//   "stars"             int   rating of the last finished Tower of Hanoi game
//   "stats*"            int   the player's career record (game/economy/Career.h)
//   "bidHintShown"      bool  the first auction's "tap to bid" hint has had its turn
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace eng {
class SettingsStore;
}

namespace game::settingKeys {

inline constexpr const char* kSound = "sound";
inline constexpr const char* kMusic = "music";
inline constexpr const char* kMoney = "money";
inline constexpr const char* kMoneyTier = "moneyTier";
inline constexpr const char* kLastMoneyTime = "lastMoneyTime";
inline constexpr const char* kAuctionTimeTier = "auctionTimeTier";
inline constexpr const char* kLastAuction = "lastAuction";
inline constexpr const char* kTimeToAuctionTier = "timeToAuctionTier";
inline constexpr const char* kLastAuctionDay = "lastAuctionDay";
inline constexpr const char* kTotalBagsBought = "totalBagsBought";
inline constexpr const char* kShowWeight = "showWeight";
inline constexpr const char* kRingsOfHanoi = "ringsOfHanoi";
inline constexpr const char* kNotFirstRead = "not_first_read";
inline constexpr const char* kStars = "stars";

// The career record: counters that only ever grow, none written on first run
// (a missing one reads as 0).
inline constexpr const char* kStatsAuctions = "statsAuctions";                // auctions entered
inline constexpr const char* kStatsStoragesBought = "statsStoragesBought";    // storages bought
inline constexpr const char* kStatsTotalPaid = "statsTotalPaid";              // $ paid for them
inline constexpr const char* kStatsTotalFound = "statsTotalFound";            // $ of all finds
inline constexpr const char* kStatsBestFindValue = "statsBestFindValue";      // $ of the best find
inline constexpr const char* kStatsBestFindPicture = "statsBestFindPicture";  // its picture number
inline constexpr const char* kStatsBestFindBig = "statsBestFindBig";          // bool: a big item
inline constexpr const char* kStatsSpecials = "statsSpecials";                // specials found
inline constexpr const char* kStatsBlackJackWon = "statsBlackJackWon";
inline constexpr const char* kStatsBlackJackLost = "statsBlackJackLost";
inline constexpr const char* kStatsBlackJackPushed = "statsBlackJackPushed";
inline constexpr const char* kStatsSlotSpins = "statsSlotSpins";
inline constexpr const char* kStatsSlotStaked = "statsSlotStaked";  // $ put into the slot
inline constexpr const char* kStatsSlotPaid = "statsSlotPaid";      // $ it paid out
// Whether the first auction's bid hint has been shown (set when it appears).
inline constexpr const char* kBidHintShown = "bidHintShown";

inline constexpr int32_t kStartingMoney = 500;
inline constexpr int32_t kDefaultRingsOfHanoi = 3;
inline constexpr int32_t kMaxTotalBagsBought = 1000;
inline constexpr int kStorages = 4;         // storage1 .. storage4
inline constexpr int kBoxesPerStorage = 4;  // box1 .. box4 (box 4 has no items)
inline constexpr int kItemBoxes = 3;        // boxes 1..3 hold items
inline constexpr int kItemsPerBox = 4;
inline constexpr int kBigItemPlaces = 3;

// "tier%i" of a special's two-digit code (11..14, 21..24, 31..34).
std::string tier(int code);

// "statsHanoiBest%i" (best star rating) and "statsHanoiGames%i" (games
// finished) of a ring count 3..8.
std::string statsHanoiBest(int rings);
std::string statsHanoiGames(int rings);

// The lot record of storage n (1..4).
std::string storageTotalBoxes(int n);                   // "storage%itotal_boxes"
std::string storageWon(int n);                          // "storage%iwon"
std::string storagePrice(int n);                        // "storage%iprice"
std::string storageBoxSpecial(int n, int box);          // "storage%ibox%iscpecial"
std::string storageBoxPicture(int n, int box);          // "storage%ibox%ipicture"
std::string storageBigItemPicture(int n, int p);        // "storage%ibig_item%ipicture"
std::string storageBoxItem(int n, int box, int place);  // "storage%ibox%iitem%i"

// One key with the value the first run writes.
using Value = std::variant<bool, int32_t>;
using KeyVisitor = std::function<void(const std::string& key, Value value)>;

// The empty lot record of every storage in writing order: storage 1 first, each
// storage's keys as total_boxes, won, box specials, box pictures, price, big
// items, then the items of boxes 1..3.
void forEachEmptyLotRecordKey(const KeyVisitor& visit);

// Every first-run default in writing order, "not_first_read" last. `now` is the
// moment of the first launch ("lastMoneyTime").
void forEachFirstRunDefault(int64_t now, const KeyVisitor& visit);

// Writes the empty lot record (no flush); an auction's start reuses it.
void writeEmptyLotRecord(eng::SettingsStore& store);

// Integers read back into their range. A stored value outside it (a file edited
// by hand, or damaged) is clamped to the nearer end where it is read, and one
// line says so for each key and value. The tiers are left to their own rule
// (any other value behaves like 0).
int32_t readInRange(const eng::SettingsStore& store, const std::string& key, int32_t lowest,
                    int32_t highest, int32_t defaultValue = 0);
int32_t readMoney(const eng::SettingsStore& store);                   // 0 and up
int32_t readSpecialCount(const eng::SettingsStore& store, int code);  // "tier%i", 0 and up
int32_t readTotalBagsBought(const eng::SettingsStore& store);         // 0..1000
int32_t readLastAuctionDay(const eng::SettingsStore& store);          // 0..365

// Writes the first-run defaults once per installation and flushes once; a
// damaged file that was read in part gets only the keys it lacks. Returns true
// when it wrote any (the store was fresh or damaged).
bool writeFirstRunDefaultsIfFresh(eng::SettingsStore& store, int64_t now);

}  // namespace game::settingKeys
