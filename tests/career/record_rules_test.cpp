// The career record's own rules, on a store in memory.
#include <gtest/gtest.h>

#include <limits>

#include "engine/store/SettingsStore.h"
#include "game/economy/Career.h"

namespace career = game::career;

TEST(CareerRules, CountersStopAtTheTopInsteadOfWrapping) {
  auto store = eng::SettingsStore::inMemory();
  const int32_t top = std::numeric_limits<int32_t>::max();
  // Adding 40 would pass the top by 35, and the purchase would push the other counter one past it.
  // Both have to stay at the top.
  store->setInt("statsTotalPaid", top - 5);
  store->setInt("statsStoragesBought", top);
  career::storageBought(*store, 40);
  EXPECT_EQ(store->getInt("statsTotalPaid"), top);
  EXPECT_EQ(store->getInt("statsStoragesBought"), top);
  EXPECT_EQ(career::readRecord(*store).profit(), -int64_t{top}) << "the profit does not overflow";
}

TEST(CareerRules, TheBestFindIsTheFirstOfTheHighestValue) {
  auto store = eng::SettingsStore::inMemory();
  // The arguments are the value, the picture and whether it is the big one. The total is 30 + 90 +
  // 90 + 0 = 210.
  career::itemFound(*store, 30, 7, false);
  career::itemFound(*store, 90, 12, true);
  career::itemFound(*store, 90, 400, false);  // as good, not better: the first stays
  career::itemFound(*store, 0, 9, false);
  const career::Record r = career::readRecord(*store);
  EXPECT_EQ(r.totalFound, 210);
  EXPECT_EQ(r.bestFindValue, 90);
  EXPECT_EQ(r.bestFindPicture, 12);
  // The flag belongs to picture 12. The later find of 90 with picture 400 must not change it to
  // false.
  EXPECT_TRUE(r.bestFindBig);
  // A picture number no item has (an edited file) shows no picture.
  store->setInt("statsBestFindPicture", 106);
  EXPECT_EQ(career::readRecord(*store).bestFindPicture, 0);
}

TEST(CareerRules, HanoiRatingsOutsideTheChooserRangeAreNotRecorded) {
  auto store = eng::SettingsStore::inMemory();
  career::hanoiFinished(*store, 8, 2);
  career::hanoiFinished(*store, 8, 4);
  career::hanoiFinished(*store, 8, 1);
  career::hanoiFinished(*store, 9, 5);
  career::hanoiFinished(*store, 2, 5);
  const career::Record r = career::readRecord(*store);
  // The index is rings - 3, so 8 rings are at 5. Of 2, 4 and 1 the best stays, while all three
  // games count.
  EXPECT_EQ(r.hanoiBest[5], 4);
  EXPECT_EQ(r.hanoiGames[5], 3);
  EXPECT_EQ(store->size(), 2u) << "only the two keys of 8 rings";
}

TEST(CareerRules, ADamagedBestRatingCountsZeroAndTheNextGameSetsIt) {
  // Ratings run from 0 to 5, so each of these lies outside the range.
  for (int damaged : {9, 6, -1}) {
    SCOPED_TRACE(damaged);
    auto store = eng::SettingsStore::inMemory();
    store->setInt("statsHanoiBest4", damaged);
    store->setInt("statsHanoiGames4", 3);
    EXPECT_EQ(career::readRecord(*store).hanoiBest[1], 0);
    career::hanoiFinished(*store, 4, 2);
    // Compared as stored, 9 or 6 would beat the new 2 and stay for good, so the damaged best has
    // to count as 0 first.
    EXPECT_EQ(store->getInt("statsHanoiBest4"), 2);
    EXPECT_EQ(career::readRecord(*store).hanoiBest[1], 2);
  }
}

TEST(CareerRules, TheSlotsReturnIsItsWinningsPerStakeInPercent) {
  struct Case {
    int32_t staked, paid;
    int64_t percent;
  };
  // A return of -1 means no stake yet. Fractions are rounded: 2 of 3 is 66.7 and gives 67, 1 of
  // 200 is 0.5 and gives 1. In the last case the payout times 100 no longer fits 32 bits.
  const Case cases[] = {
      {0, 0, -1},  {18, 45, 250},
      {3, 0, 0},   {3, 2, 67},
      {200, 1, 1}, {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.staked);
    auto store = eng::SettingsStore::inMemory();
    store->setInt("statsSlotStaked", c.staked);
    store->setInt("statsSlotPaid", c.paid);
    EXPECT_EQ(career::readRecord(*store).slotReturnPercent(), c.percent);
  }
}
