// The countdown's arithmetic and each scene's row: free of nodes.
#include <cstdio>

#include "game/app/RowLookup.h"
#include "game/economy/Countdown.h"
#include "game/economy/Tiers.h"

// The main menu starts at 600000 ms, the full wait of tier 0, until setup() replaces it; the other
// scenes start at 0, which reads as available.
int64_t timeToAuction = 600000;
int32_t timeToAuctionTier = 0;
int64_t timeToAuction2 = 0;
int32_t timeToAuctionTier2 = 0;
int64_t timeToAuction3 = 0;
int32_t timeToAuctionTier3 = 0;
int64_t timeToAuctionH = 0;
int32_t timeToAuctionTierH = 0;

namespace game::economy {

namespace {

const CountdownRow kCountdownRows[] = {
    {SceneId::MainMenu, true, eng::colors::black, "auction.png"},
    {SceneId::SlotMachine, false, eng::colors::white, "auctionWhite.png"},
    {SceneId::BlackJack, false, eng::colors::white, "auctionWhite.png"},
    {SceneId::Hanoi, false, eng::colors::white, "auctionWhite.png"},
};

}  // namespace

const CountdownRow& countdownRow(SceneId scene) {
  return rowOrFirst(kCountdownRows, scene);
}

bool hasCountdown(SceneId scene) {
  return findRow(kCountdownRows, scene) != nullptr;
}

// A scene without a case of its own shares the main menu's pair, so counting there would change
// the main menu's wait.
CountdownCopies countdownCopies(SceneId scene) {
  switch (scene) {
    case SceneId::SlotMachine:
      return {timeToAuction2, timeToAuctionTier2};
    case SceneId::BlackJack:
      return {timeToAuction3, timeToAuctionTier3};
    case SceneId::Hanoi:
      return {timeToAuctionH, timeToAuctionTierH};
    default:
      return {timeToAuction, timeToAuctionTier};
  }
}

std::string countdownText(int64_t remainingMs) {
  if (remainingMs < 0) remainingMs = 0;
  const int64_t s = remainingMs / 1000;
  char text[16];
  // Seconds are cut, not rounded: 61999 ms reads "01:01", and the last 999 ms already read "00:00"
  // although the wait still runs.
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((s / 60) % 60),
                static_cast<int>(s % 60));
  return text;
}

CountdownStart countdownAtStart(int64_t now, int32_t last, int32_t day, int today, int tier,
                                bool newDayEndsWait) {
  CountdownStart start{0, false};
  int64_t elapsed = now - last;
  if (elapsed < 0) {  // the clock was set back: the wait counts as over
    last = static_cast<int32_t>(now - kWaitOverSeconds);
    start.rewriteLastAuction = true;
    elapsed = kWaitOverSeconds;
  }
  // At tier 2, 100 s after the auction, this is 360000 - 100000 = 260000 ms. After a clock set
  // back, the 900 s put in above exceed the longest wait of 600 s, so the result is negative at
  // any tier.
  int64_t remaining = auctionWaitMs(tier) - elapsed * 1000;
  // The rewrite carries the new day over to the scenes that do not look at the day: they then find
  // an instant 900 s old.
  if (newDayEndsWait && (remaining < 0 || day != today)) {
    remaining = 0;
    start.rewriteLastAuction = true;
  }
  // An instant of 0, also the default when none is stored, counts as available whatever the
  // subtraction gave.
  start.remainingMs = (last == 0 || remaining <= 0) ? 0 : remaining;
  return start;
}

}  // namespace game::economy
