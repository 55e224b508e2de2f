/*
 * Game events become increments of stored counters, and readRecord gathers those counters into one
 * Record. Both directions go through the same checks: counter() bounds a total and bestStars() a
 * rating, so an event builds on the same value a reader would see. itemFound and hanoiFinished
 * also keep a best result, which only a strictly better one replaces. No state is held here; it is
 * all in the store the caller passes in.
 */
#include "game/economy/Career.h"

#include <limits>

#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/content/ContentTables.h"

namespace game::career {

namespace {

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
constexpr int kStars = 5;

// Since kTop is the largest int32_t, negative numbers are the only integers this range can
// exclude.
int32_t counter(const eng::SettingsStore& store, const std::string& key) {
  return settingKeys::readInRange(store, key, 0, kTop);
}

// A best rating, 0..5 stars; a damaged one (outside that range) counts 0, as a
// damaged counter does, so the next finished game sets it afresh.
int bestStars(const eng::SettingsStore& store, const std::string& key) {
  const int32_t stored = store.getInt(key, 0);
  if (stored >= 0 && stored <= kStars) return stored;
  const std::string said = "\"" + key + "\" = " + std::to_string(stored);
  // The second argument carries both the key and the bad value, so the same damage read again
  // gives the same id, while another value or key gives a new one.
  eng::logOnce("settings", "range:" + said, said + " is not a rating of 0..5; read as 0");
  return 0;
}

// Adds `amount` (0 or more) to a counter, stopping at the top of the range.
void add(eng::SettingsStore& store, const std::string& key, int32_t amount) {
  // Leaving early means a spin that paid 0 writes nothing, and it keeps kTop - amount below from
  // overflowing on a negative amount.
  if (amount <= 0) return;
  const int32_t held = counter(store, key);
  // The test subtracts because held + amount could itself overflow: with held 2147483640 and
  // amount 10, the limit is 2147483637, so kTop is stored.
  store.setInt(key, held > kTop - amount ? kTop : held + amount);
}

bool validPicture(int picture, bool big) {
  // Picture numbers start at 1, which leaves 0 free to mean no picture; big and ordinary items are
  // numbered separately, each with its own upper limit.
  return picture >= 1 &&
         picture <= (big ? viso_dideliu_daiktu_paveiksliuku : viso_daiktu_paveiksliuku);
}

}  // namespace

void auctionEntered(eng::SettingsStore& store) {
  add(store, settingKeys::kStatsAuctions, 1);
}

void storageBought(eng::SettingsStore& store, int32_t price) {
  add(store, settingKeys::kStatsStoragesBought, 1);
  add(store, settingKeys::kStatsTotalPaid, price);
}

void itemFound(eng::SettingsStore& store, int32_t value, int picture, bool big) {
  add(store, settingKeys::kStatsTotalFound, value);
  // An equal value keeps the earlier find. As the held best is at least 0, a find worth 0 never
  // gets past this line.
  if (value <= counter(store, settingKeys::kStatsBestFindValue)) return;
  // These three keys describe one find and must change together: readRecord uses the big flag to
  // choose the range the picture number is checked against.
  store.setInt(settingKeys::kStatsBestFindValue, value);
  store.setInt(settingKeys::kStatsBestFindPicture, picture);
  store.setBool(settingKeys::kStatsBestFindBig, big);
}

void specialFound(eng::SettingsStore& store) {
  add(store, settingKeys::kStatsSpecials, 1);
}

void blackJackSettled(eng::SettingsStore& store, BlackJackOutcome outcome) {
  switch (outcome) {
    case BlackJackOutcome::Won:
      add(store, settingKeys::kStatsBlackJackWon, 1);
      break;
    case BlackJackOutcome::Lost:
      add(store, settingKeys::kStatsBlackJackLost, 1);
      break;
    case BlackJackOutcome::Pushed:
      add(store, settingKeys::kStatsBlackJackPushed, 1);
      break;
  }
}

void slotSpun(eng::SettingsStore& store, int32_t stake) {
  add(store, settingKeys::kStatsSlotSpins, 1);
  add(store, settingKeys::kStatsSlotStaked, stake);
}

void slotPaid(eng::SettingsStore& store, int32_t amount) {
  add(store, settingKeys::kStatsSlotPaid, amount);
}

void hanoiFinished(eng::SettingsStore& store, int rings, int stars) {
  // readRecord visits only the ring counts in this range, so a game outside it would be stored
  // under keys that are not read back.
  if (rings < kHanoiFirstRings || rings > kHanoiLastRings) return;
  add(store, settingKeys::statsHanoiGames(rings), 1);
  const std::string best = settingKeys::statsHanoiBest(rings);
  // A first game with 0 stars writes no best; its games counter, raised above, is what tells it
  // from a ring count not yet played.
  if (stars > bestStars(store, best)) store.setInt(best, stars);
}

bool takeFirstAuctionHint(eng::SettingsStore& store) {
  if (store.getBool(settingKeys::kBidHintShown, false)) return false;
  store.setBool(settingKeys::kBidHintShown, true);
  // The flag is already set by now, so a player who has bought something uses up the hint without
  // seeing it, and later calls stop at the first check.
  return settingKeys::readTotalBagsBought(store) == 0;
}

Record readRecord(const eng::SettingsStore& store) {
  Record r;
  r.auctions = counter(store, settingKeys::kStatsAuctions);
  r.storagesBought = counter(store, settingKeys::kStatsStoragesBought);
  r.totalPaid = counter(store, settingKeys::kStatsTotalPaid);
  r.totalFound = counter(store, settingKeys::kStatsTotalFound);
  r.bestFindValue = counter(store, settingKeys::kStatsBestFindValue);
  r.bestFindBig = store.getBool(settingKeys::kStatsBestFindBig, false);
  const int picture = store.getInt(settingKeys::kStatsBestFindPicture, 0);
  // bestFindBig has to be read before this, as it selects the limit. A best value of 0 forces
  // picture 0 even if a valid number is stored.
  r.bestFindPicture = r.bestFindValue > 0 && validPicture(picture, r.bestFindBig) ? picture : 0;
  r.specials = counter(store, settingKeys::kStatsSpecials);
  r.blackJackWon = counter(store, settingKeys::kStatsBlackJackWon);
  r.blackJackLost = counter(store, settingKeys::kStatsBlackJackLost);
  r.blackJackPushed = counter(store, settingKeys::kStatsBlackJackPushed);
  r.slotSpins = counter(store, settingKeys::kStatsSlotSpins);
  r.slotStaked = counter(store, settingKeys::kStatsSlotStaked);
  r.slotPaid = counter(store, settingKeys::kStatsSlotPaid);
  for (int rings = kHanoiFirstRings; rings <= kHanoiLastRings; ++rings) {
    // Ring counts 3 to 8 land in slots 0 to 5 of both arrays.
    r.hanoiBest[rings - kHanoiFirstRings] = bestStars(store, settingKeys::statsHanoiBest(rings));
    r.hanoiGames[rings - kHanoiFirstRings] = counter(store, settingKeys::statsHanoiGames(rings));
  }
  return r;
}

}  // namespace game::career
