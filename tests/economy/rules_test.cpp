// The economy's arithmetic: periods, waits, steps, offline credit, countdown start.
#include <gtest/gtest.h>

#include <limits>

#include "game/economy/Countdown.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Tiers.h"
#include "game/economy/Wallet.h"

using namespace game::economy;

// Checks the economy's calculations with tables of inputs and expected results, with no store
// involved. The smallest special count in a row gives a tier, and the tier sets the periods and
// waits that drive online steps, offline credit and the countdown. FrameClock turns frame times
// into whole milliseconds, the unit in which the online step counts. What has to last between
// calls is kept in the clock object or in an accumulator owned by the caller.
TEST(Tiers, PeriodsAndWaitsByTier) {
  struct Row {
    int tier, online, offline;
    int64_t wait;
    int reminder;
  };
  // Up to tier 5 the online period is 60 - 10 x tier seconds and the offline one 15 - 2 x tier
  // minutes. The wait drops by 120000 ms a tier, but tier 5 stops at 60000 where that would give
  // 0. The reminder comes 3 s after the wait: 600 + 3 = 603. Tiers outside 0 to 5 get tier 0's
  // values, so an uncapped 6 would be as slow as 0.
  const Row rows[] = {{0, 60, 15, 600000, 603}, {1, 50, 13, 480000, 483}, {2, 40, 11, 360000, 363},
                      {3, 30, 9, 240000, 243},  {4, 20, 7, 120000, 123},  {5, 10, 5, 60000, 63},
                      {6, 60, 15, 600000, 603}, {-1, 60, 15, 600000, 603}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    EXPECT_EQ(onlinePeriodSeconds(r.tier), r.online);
    EXPECT_EQ(offlinePeriodMinutes(r.tier), r.offline);
    EXPECT_EQ(auctionWaitMs(r.tier), r.wait);
    EXPECT_EQ(reminderDelaySeconds(r.tier), r.reminder);
  }
}

TEST(Tiers, RowTierIsTheSmallestCountCappedAtFive) {
  struct Row {
    int32_t counts[4];
    bool capped;
    int tier;
  };
  const Row rows[] = {{{1, 1, 1, 0}, true, 0},  {{1, 1, 1, 1}, true, 1}, {{7, 6, 6, 9}, true, 5},
                      {{7, 6, 6, 9}, false, 6}, {{3, 1, 1, 1}, true, 1}, {{2, 1, 2, 2}, true, 1}};
  for (const Row& r : rows) EXPECT_EQ(rowTier(r.counts, r.capped), r.tier);
}

TEST(FrameClock, SixtyFramesASecondCountWholeSecondsWithoutDrift) {
  for (double fps : {60.0, 30.0, 59.94, 120.0, 144.0, 7.0}) {
    SCOPED_TRACE(fps);
    FrameClock clock;
    const float dt = static_cast<float>(1.0 / fps);
    int64_t total = 0;
    const int frames = static_cast<int>(fps * 600 + 0.5);  // ten minutes of frames
    // take must carry the fraction of a millisecond over: cutting 16.67 ms to 16 at 60 fps would
    // give 576000 ms after 36000 frames instead of 600000.
    for (int i = 0; i < frames; ++i) total += clock.take(dt);
    EXPECT_NEAR(static_cast<double>(total), frames * 1000.0 / fps, 1.0);
  }
}

TEST(FrameClock, SixtyFramesAtOneSixtiethMakeExactlyOneSecond) {
  FrameClock clock;
  int64_t total = 0;
  for (int i = 0; i < 60; ++i) total += clock.take(1.0f / 60);
  EXPECT_EQ(total, 1000);
  EXPECT_EQ(clock.take(0), 0);
  EXPECT_EQ(clock.take(-0.5f), 0);
}

TEST(Wallet, OnlineStepComesAfterAWholePeriodAndDropsTheExcess) {
  struct Row {
    int tier;
    int32_t balance;
    int64_t frameMs;
    int framesUntilStep;  // 0: never
  };
  // At tier 3, 42 frames of 700 ms make 29400 and the 43rd makes 30100, past 30000; the extra 100
  // ms are dropped. A balance of 999 still earns, 1000 does not.
  const Row rows[] = {{0, 500, 1000, 60}, {5, 500, 1000, 10}, {3, 500, 700, 43},
                      {0, 999, 1000, 60}, {0, 1000, 1000, 0}, {0, 1500, 1000, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    int64_t acc = 0;
    int due = 0;
    for (int frame = 1; frame <= 100 && due == 0; ++frame) {
      if (onlineStepDue(r.balance, r.tier, acc, r.frameMs)) due = frame;
    }
    EXPECT_EQ(due, r.framesUntilStep);
    EXPECT_EQ(acc, 0);  // emptied by the step, or held at 0 above the limit
  }
}

TEST(Wallet, OfflineCreditByWholePeriods) {
  struct Row {
    const char* name;
    int32_t balance;
    int tier;
    int32_t elapsed;
    NegativeElapsed rule;
    int32_t after;
    int steps;
  };
  const auto nothing = NegativeElapsed::CreditsNothing;
  const auto fifteen = NegativeElapsed::CountsAs15Minutes;
  // Steps are elapsed / 60 / period in whole numbers, worth 3 each up to 1000. From 990, 300 / 15
  // = 20 steps would give 1050, so the balance stops at 1000 while steps stays 20. A clock set
  // back under the second rule counts as 15 minutes whatever the distance: 15 / 5 = 3 steps at
  // tier 5.
  const Row rows[] = {
      {"14 min", 500, 0, 14 * 60, nothing, 500, 0},
      {"16 min", 500, 0, 16 * 60, nothing, 503, 1},
      {"29 min: 14 lost", 500, 0, 29 * 60, nothing, 503, 1},
      {"5 h from 990 stops at 1000", 990, 0, 5 * 3600, nothing, 1000, 20},
      {"tier 5, 25 min", 100, 5, 25 * 60, nothing, 115, 5},
      {"clock back, main menu", 500, 0, -3600, nothing, 500, 0},
      {"clock back, auction", 500, 0, -3600, fifteen, 503, 1},
      {"clock back, tier 5", 500, 5, -60, fifteen, 509, 3},
      {"already 1000", 1000, 0, 3600, nothing, 1000, 0},
      {"missing stamp fills up", 0, 0, std::numeric_limits<int32_t>::max(), nothing, 1000,
       std::numeric_limits<int32_t>::max() / 60 / 15},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const OfflineCredit c = offlineCredit(r.balance, r.tier, r.elapsed, r.rule);
    EXPECT_EQ(c.balance, r.after);
    EXPECT_EQ(c.steps, r.steps);
  }
}

TEST(Wallet, BalanceSaturatesInsteadOfWrapping) {
  const int32_t max = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(addSaturating(max - 10, 100), max);
  EXPECT_EQ(addSaturating(max, max), max);
  EXPECT_EQ(addSaturating(990, 100), 1090);
  // Only the int32_t limits hold a result back; a balance below zero is left as it is.
  EXPECT_EQ(addSaturating(50, -80), -30);
  EXPECT_EQ(addSaturating(std::numeric_limits<int32_t>::min() + 1, -5),
            std::numeric_limits<int32_t>::min());
}

TEST(Wallet, CoinAndStampRulesOfEachScene) {
  using game::SceneId;
  struct Row {
    SceneId scene;
    bool stampAsked;
    int kind;
    const char* coin;
    bool stamped;
  };
  // In the two Reveal rows the kind decides about the stamp, not the request: kind 2 is not
  // stamped though asked, kind 1 is though not asked.
  const Row rows[] = {
      {SceneId::MainMenu, false, 2, "audio/coin2.wav", true},
      {SceneId::MainMenu, false, 7, "audio/coin.wav", true},
      {SceneId::Auction, true, 1, "audio/coin.wav", true},
      {SceneId::Auction, false, 2, "", false},
      {SceneId::BlackJack, true, 2, "audio/coin2.wav", true},
      {SceneId::SlotMachine, false, 3, "", false},
      {SceneId::Reveal, true, 2, "audio/coin2.wav", false},
      {SceneId::Reveal, false, 1, "audio/coin.wav", true},
      {SceneId::Specials, false, 2, "audio/coin2.wav", false},  // a sale
      {SceneId::Specials, true, 1, "audio/coin.wav", true},     // regeneration
      {SceneId::Hanoi, true, 1, "audio/coin.wav", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(game::layerTag(r.scene) * 100 + r.kind);
    const WalletRow& row = walletRow(r.scene);
    EXPECT_EQ(row.scene, r.scene);
    EXPECT_EQ(coinSound(row.coin, r.kind), r.coin);
    EXPECT_EQ(stamps(row.stamp, r.stampAsked, r.kind), r.stamped);
  }
}

TEST(Countdown, TextIsMinutesAndSecondsOfTheRemainingWait) {
  EXPECT_EQ(countdownText(600000), "10:00");
  // Part seconds are cut off, not rounded: 197999 ms counts as 197 s, which is 3 x 60 + 17.
  EXPECT_EQ(countdownText(197999), "03:17");
  EXPECT_EQ(countdownText(999), "00:00");
  EXPECT_EQ(countdownText(0), "00:00");
  EXPECT_EQ(countdownText(-5000), "00:00");
  EXPECT_EQ(countdownText(3600000 + 61000), "01:01");  // minutes wrap at the hour
}

TEST(Countdown, RemainingWaitAtSetUp) {
  const int64_t now = 1798000000;
  const int today = 120;
  struct Row {
    const char* name;
    int32_t last;
    int32_t day;
    int tier;
    bool dayRule;
    int64_t remaining;
    bool rewrite;
  };
  const int32_t n = static_cast<int32_t>(now);
  // The remainder is the tier's wait less the time since last: 600000 - 10 x 1000 = 590000. A
  // stamp one hour ahead would make that 4200000 ms, so it ends the wait and is rewritten with or
  // without the day rule. A wait that simply ran out is rewritten only under the day rule.
  const Row rows[] = {
      {"fresh install, main menu", 0, 0, 0, true, 0, true},
      {"fresh install, blackjack", 0, 0, 0, false, 0, false},
      {"just ended, tier 0", n, today, 0, true, 600000, false},
      {"just ended, tier 5", n, today, 5, false, 60000, false},
      {"ten seconds in", n - 10, today, 0, true, 590000, false},
      {"over", n - 700, today, 0, true, 0, true},
      {"over, blackjack keeps the stamp", n - 700, today, 0, false, 0, false},
      {"new day, main menu", n - 120, today - 1, 0, true, 0, true},
      {"new day, blackjack", n - 120, today - 1, 0, false, 480000, false},
      {"clock set back", n + 3600, today, 0, true, 0, true},
      {"clock set back, blackjack", n + 3600, today, 0, false, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const CountdownStart s = countdownAtStart(now, r.last, r.day, today, r.tier, r.dayRule);
    EXPECT_EQ(s.remainingMs, r.remaining);
    EXPECT_EQ(s.rewriteLastAuction, r.rewrite);
  }
}
