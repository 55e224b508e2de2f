// The wallet's arithmetic and each scene's row: free of nodes, so it is tested on its own.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "game/app/RowLookup.h"
#include "game/economy/Tiers.h"
#include "game/economy/Wallet.h"
#include "game/i18n/LocalizedString.h"

// Each scene works on its own set of balance, tier, sound switch and time; walletCopies below
// pairs scene and set. The set without a suffix is the main menu's and starts at 500, while the
// others start at 0.
int32_t pinigu = 500, moneyTier = 0;
bool sound = true;
int64_t millis = 0;
int32_t pinigu1 = 0, moneyTier1 = 0;
bool sound1 = true;
int64_t millis1 = 0;
int32_t pinigu2 = 0, moneyTier2 = 0;
bool sound2 = true;
int64_t millis2 = 0;
int32_t pinigu3 = 0, moneyTier3 = 0;
bool sound3 = true;
int64_t millis3 = 0;
int32_t pinigu4 = 0, moneyTier4 = 0;
bool sound4 = true;
int64_t millis4 = 0;
int32_t pinigu5 = 0, moneyTier5 = 0;
bool sound5 = true;
int64_t millis5 = 0;
int32_t piniguH = 0, moneyTierH = 0;
bool soundH = true;
int64_t millisH = 0;

namespace game::economy {

namespace {

// scene, coin, stamp, negative elapsed, label+dialog, video, dialog tag, icon,
// reloads sound offline, resets accumulator at start, offline catch-up
const WalletRow kWalletRows[] = {
    {SceneId::MainMenu, CoinRule::Kind2Coin2ElseCoin, StampRule::Always,
     NegativeElapsed::CreditsNothing, true, true, 2, "wallet.png", true, true, true},
    {SceneId::Specials, CoinRule::Kind2Coin2Kind1Coin, StampRule::WhenAsked,
     NegativeElapsed::CountsAs15Minutes, false, false, 2, "", false, true, true},
    {SceneId::SlotMachine, CoinRule::Kind2Coin2Kind1Coin, StampRule::WhenAsked,
     NegativeElapsed::CreditsNothing, true, false, 22, "walletWhite.png", true, true, true},
    {SceneId::BlackJack, CoinRule::Kind2Coin2Kind1Coin, StampRule::WhenAsked,
     NegativeElapsed::CreditsNothing, true, false, 222, "walletWhite.png", true, true, true},
    {SceneId::Auction, CoinRule::Kind1CoinOnly, StampRule::WhenAsked,
     NegativeElapsed::CountsAs15Minutes, true, false, 222, "wallet.png", true, false, true},
    {SceneId::Reveal, CoinRule::Kind2Coin2Kind1Coin, StampRule::Kind1Only,
     NegativeElapsed::CountsAs15Minutes, true, false, 22222, "wallet.png", false, true, true},
    {SceneId::Hanoi, CoinRule::Kind2Coin2Kind1Coin, StampRule::WhenAsked,
     NegativeElapsed::CreditsNothing, false, false, 222, "", false, true, false},
};

constexpr const char* kCoin = "audio/coin.wav";
constexpr const char* kCoin2 = "audio/coin2.wav";

// The pattern must take a string, an int and a string in that order, as both rate lines do. A
// result longer than 255 characters is cut, because snprintf keeps the last byte for the
// terminator.
std::string format(const char* pattern, const std::string& a, int n, const std::string& b) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, a.c_str(), n, b.c_str());
  return buffer;
}

}  // namespace

const WalletRow& walletRow(SceneId scene) {
  return rowOrFirst(kWalletRows, scene);
}

// A new scene needs its own globals and its own case here. Without a case it falls through to the
// last return and shares the main menu's set.
WalletCopies walletCopies(SceneId scene) {
  switch (scene) {
    case SceneId::MainMenu:
      return {pinigu, moneyTier, sound, millis};
    case SceneId::Specials:
      return {pinigu1, moneyTier1, sound1, millis1};
    case SceneId::SlotMachine:
      return {pinigu2, moneyTier2, sound2, millis2};
    case SceneId::BlackJack:
      return {pinigu3, moneyTier3, sound3, millis3};
    case SceneId::Auction:
      return {pinigu4, moneyTier4, sound4, millis4};
    case SceneId::Reveal:
      return {pinigu5, moneyTier5, sound5, millis5};
    case SceneId::Hanoi:
      return {piniguH, moneyTierH, soundH, millisH};
  }
  return {pinigu, moneyTier, sound, millis};
}

// The sum is made in 64 bits and only then cut to the int32_t range, so a large win cannot wrap
// into a debt: 2147483000 + 1000 gives 2147483647. Negative deltas stop at the lower limit in the
// same way.
int32_t addSaturating(int32_t balance, int64_t delta) {
  const int64_t sum = static_cast<int64_t>(balance) + delta;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Called with each frame's time, it keeps its progress in the caller's accumulator and reports at
// most one step per call, however long the frame was. It does not change the balance; adding the
// step is left to the caller.
bool onlineStepDue(int32_t balance, int tier, int64_t& accumulatorMs, int64_t frameMs) {
  // At the limit the waiting time is wiped too, so a player who then spends money waits a full
  // period for the next step.
  if (balance >= kRegenerationLimit) {
    accumulatorMs = 0;
    return false;
  }
  accumulatorMs += frameMs;
  // Whole seconds are compared: with a period of 10 s, 9999 ms counts as 9 and is not yet due,
  // while 10000 ms is.
  if (accumulatorMs / 1000 < onlinePeriodSeconds(tier)) return false;
  accumulatorMs = 0;  // the excess over the period is dropped
  return true;
}

// Turns time away into whole steps, rounding down twice, to minutes and then to periods. With a
// period of 10 minutes, 1799 s is 29 minutes and gives 2 steps. A balance already at or above the
// limit comes back unchanged, never lowered to it.
OfflineCredit offlineCredit(int32_t balance, int tier, int32_t elapsedSeconds,
                            NegativeElapsed rule) {
  if (balance >= kRegenerationLimit) return {balance, 0};
  int32_t minutes = elapsedSeconds / 60;
  // A clock set back gives a negative time. Under this rule any such time, even -1 s, becomes 15
  // minutes; under the other rule the division below yields no positive step count and nothing is
  // credited.
  if (elapsedSeconds < 0 && rule == NegativeElapsed::CountsAs15Minutes) minutes = 15;
  const int steps = minutes / offlinePeriodMinutes(tier);
  if (steps < 1) return {balance, 0};
  const int64_t credited = static_cast<int64_t>(balance) + int64_t{kRegenerationStep} * steps;
  // Only the balance is capped. The step count is returned in full, even when the limit cut off
  // part of what those steps would have paid.
  return {static_cast<int32_t>(std::min<int64_t>(credited, kRegenerationLimit)), steps};
}

// The three rules differ for the other kinds: kind 3 plays the plain coin under the first rule and
// gets an empty path under the other two. Kind 2 gets an empty path under the last rule as well.
std::string coinSound(CoinRule rule, int kind) {
  switch (rule) {
    case CoinRule::Kind2Coin2ElseCoin:
      return kind == 2 ? kCoin2 : kCoin;
    case CoinRule::Kind2Coin2Kind1Coin:
      return kind == 2 ? kCoin2 : kind == 1 ? kCoin : "";
    case CoinRule::Kind1CoinOnly:
      return kind == 1 ? kCoin : "";
  }
  return "";
}

// Each rule looks at one input at most: stampAsked has no effect under Always or Kind1Only, and
// kind matters only under Kind1Only.
bool stamps(StampRule rule, bool stampAsked, int kind) {
  switch (rule) {
    case StampRule::Always:
      return true;
    case StampRule::WhenAsked:
      return stampAsked;
    case StampRule::Kind1Only:
      return kind == 1;
  }
  return false;
}

// The amount 3 is fixed text in the pattern, so a change to kRegenerationStep does not reach this
// line. With a period of 10 and no translations it reads "online 3$/10sec".
std::string onlineRateLine(int tier) {
  return format("%s 3$/%i%s", LocalizedString("online", "online"), onlinePeriodSeconds(tier),
                LocalizedString("sec", "sec"));
}

// The number here is in minutes, matching offlinePeriodMinutes, while the online line counts
// seconds.
std::string offlineRateLine(int tier) {
  return format("%s 3$/%i%s", LocalizedString("offline", "offline"), offlinePeriodMinutes(tier),
                LocalizedString("min", "min"));
}

}  // namespace game::economy
