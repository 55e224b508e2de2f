// The key schema: names built from patterns, the first-run defaults and their order.
#include "game/app/Keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/Tiers.h"

using namespace game;

// Indices are joined to the fixed text as plain numbers. The odd spellings, such as "scpecial" and
// the underscore in "big_item", belong to the stored names: a changed spelling would look up a
// different key and miss values already saved.
TEST(Keys, PatternsWithoutLeadingZeros) {
  EXPECT_EQ(settingKeys::tier(12), "tier12");
  EXPECT_EQ(settingKeys::storageBoxItem(2, 1, 3), "storage2box1item3");
  EXPECT_EQ(settingKeys::storageBigItemPicture(1, 2), "storage1big_item2picture");
  EXPECT_EQ(settingKeys::storageBoxSpecial(4, 4), "storage4box4scpecial");
  EXPECT_EQ(settingKeys::storageTotalBoxes(3), "storage3total_boxes");
}

TEST(Keys, FirstRunWritesEveryDefaultInOrder) {
  std::vector<std::string> order;
  std::vector<settingKeys::Value> values;
  settingKeys::forEachFirstRunDefault(1798000000, [&](const std::string& k, settingKeys::Value v) {
    order.push_back(k);
    values.push_back(v);
  });
  const std::vector<std::string> head = {"sound",
                                         "music",
                                         "money",
                                         "moneyTier",
                                         "lastMoneyTime",
                                         "auctionTimeTier",
                                         "lastAuction",
                                         "timeToAuctionTier",
                                         "lastAuctionDay",
                                         "totalBagsBought",
                                         "tier11",
                                         "tier12",
                                         "tier13",
                                         "tier14",
                                         "tier21",
                                         "tier22",
                                         "tier23",
                                         "tier24",
                                         "storage1total_boxes",
                                         "storage1won",
                                         "storage1box1scpecial"};
  // Stops the test before begin() + head.size() could run past the end of a short list.
  ASSERT_GT(order.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + head.size()), head);
  // 4 storages x (2 + 4 + 4 + 1 + 3 + 12) keys of the lot record, then the last two.
  EXPECT_EQ(order.size(), 18u + 4u * 26u + 2u);
  // The 18 general keys come first and a storage takes 26, so index 18 + 26 = 44 opens storage 2.
  // Offset 10 is the price because 2 + 4 + 4 keys precede it; offset 25 is the last of the 12 item
  // keys, 3 boxes of 4.
  EXPECT_EQ(order[18 + 26], "storage2total_boxes");
  EXPECT_EQ(order[18 + 10], "storage1price");
  EXPECT_EQ(order[18 + 25], "storage1box3item4");
  EXPECT_EQ(order[order.size() - 2], "ringsOfHanoi");
  EXPECT_EQ(order.back(), "not_first_read");
  // std::get throws when another type is held, so these lines pin int32_t as well as the number.
  // Index 4 is lastMoneyTime, which takes the time passed in.
  EXPECT_EQ(std::get<int32_t>(values[2]), 500);
  EXPECT_EQ(std::get<int32_t>(values[4]), 1798000000);
  EXPECT_EQ(std::get<int32_t>(values[18]), 1);  // one box per storage
  EXPECT_EQ(std::get<int32_t>(values[values.size() - 2]), 3);
}

TEST(Keys, DefaultsAreWrittenOnceAndFlushedOnce) {
  auto store = eng::SettingsStore::inMemory();
  EXPECT_TRUE(settingKeys::writeFirstRunDefaultsIfFresh(*store, 1798000000));
  EXPECT_EQ(store->flushCount(), 1u);
  EXPECT_EQ(store->getInt("money"), 500);
  EXPECT_TRUE(store->getBool("sound"));
  // The defaults stop at tier row 2 and, for items, at box 3.
  EXPECT_FALSE(store->contains("tier31"));
  EXPECT_FALSE(store->contains("storage1box4item1"));
  store->setInt("money", 42);
  // A second call with a later time has to return false, add no flush and keep the 42; writing the
  // defaults again would reset the money to 500.
  EXPECT_FALSE(settingKeys::writeFirstRunDefaultsIfFresh(*store, 1798009999));
  EXPECT_EQ(store->flushCount(), 1u);
  EXPECT_EQ(store->getInt("money"), 42);
}

TEST(Keys, StoredValuesOutsideTheirRangeAreClampedWhereReadWithOneLine) {
  struct Case {
    const char* key;
    int32_t stored, read;
    std::function<int32_t(const eng::SettingsStore&)> reader;
  };
  // Money and special counts are bounded only from below here, while bags stop at 1000 and the day
  // at 365. Rows where stored equals read expect no log line.
  const Case cases[] = {
      {"money", -5, 0, settingKeys::readMoney},
      {"money", 2000000, 2000000, settingKeys::readMoney},  // income is never capped
      {"tier13", -3, 0, [](const auto& s) { return settingKeys::readSpecialCount(s, 13); }},
      {"tier22", 7, 7, [](const auto& s) { return settingKeys::readSpecialCount(s, 22); }},
      {"totalBagsBought", 5000, 1000, settingKeys::readTotalBagsBought},
      {"totalBagsBought", -1, 0, settingKeys::readTotalBagsBought},
      {"lastAuctionDay", 400, 365, settingKeys::readLastAuctionDay},
  };
  std::vector<std::string> logged;
  // The sink captures a local vector by reference, so it has to be reset before the test returns.
  eng::setLogSink([&](const std::string&, const std::string& m) { logged.push_back(m); });
  for (const Case& c : cases) {
    auto store = eng::SettingsStore::inMemory();
    store->setInt(c.key, c.stored);
    logged.clear();
    EXPECT_EQ(c.reader(*store), c.read) << c.key << " " << c.stored;
    // The second read gives the same number but no second log line: -5 is read as 0 twice and
    // logged once.
    EXPECT_EQ(c.reader(*store), c.read) << c.key << " " << c.stored;
    EXPECT_EQ(logged.size(), c.stored == c.read ? 0u : 1u) << c.key << " " << c.stored;
    EXPECT_EQ(store->getInt(c.key), c.stored);  // reading leaves the file alone
  }
  eng::setLogSink(nullptr);

  // A found special on a count below zero lands on 1, not on -2.
  auto store = eng::SettingsStore::inMemory();
  store->setInt("tier12", -3);
  economy::recordFoundSpecial(*store, 12);
  EXPECT_EQ(store->getInt("tier12"), 1);
}

TEST(Tiers, RecomputationsWriteTheDerivedKeys) {
  auto store = eng::SettingsStore::inMemory();
  // The columns are codes 11 to 14 and 21 to 24. The expected tiers fit the smallest count of a
  // row, held to 5: row 1 contains a 0 and gives 0, row 2 has a minimum of 6 and gives 5.
  const int32_t row1[] = {1, 1, 1, 0}, row2[] = {7, 6, 6, 9};
  for (int c = 0; c < 4; ++c) {
    store->setInt(settingKeys::tier(11 + c), row1[c]);
    store->setInt(settingKeys::tier(21 + c), row2[c]);
  }
  economy::recomputeAllTiers(*store);
  EXPECT_EQ(store->getInt("moneyTier"), 0);
  EXPECT_EQ(store->getInt("timeToAuctionTier"), 5);
  // A false from getBool alone would not show that the key was written.
  EXPECT_TRUE(store->contains("showWeight"));
  EXPECT_FALSE(store->getBool("showWeight"));
  // Three derived keys, three flushes; the eight setInt calls above add none.
  EXPECT_EQ(store->flushCount(), 3u);

  economy::recordFoundSpecial(*store, 14);  // completes row 1
  EXPECT_EQ(store->getInt("tier14"), 1);
  EXPECT_EQ(store->getInt("moneyTier"), 1);
  EXPECT_EQ(store->getInt("timeToAuctionTier"), 5);

  // Row 3 had no counts until now; one find of each of its four codes turns showWeight on.
  for (int code : {31, 32, 33, 34}) economy::recordFoundSpecial(*store, code);
  EXPECT_TRUE(store->getBool("showWeight"));
}

// Adding one to the int32_t maximum would be signed overflow, which is undefined in C++, so the
// count has to stay where it is. With all four counts that high, the tier is still 5.
TEST(Tiers, AFindOnACountAtTheTopOfItsRangeKeepsIt) {
  auto store = eng::SettingsStore::inMemory();
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  for (int code : {21, 22, 23, 24}) store->setInt(settingKeys::tier(code), kTop);
  economy::recordFoundSpecial(*store, 22);
  EXPECT_EQ(store->getInt("tier22"), kTop);
  EXPECT_EQ(store->getInt("timeToAuctionTier"), 5);
}
