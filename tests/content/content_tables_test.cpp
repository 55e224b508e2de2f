// The compiled item value tables carry the economy of the game: how often a box
// holds junk, how rare a fortune is, and the one 10000$ treasure.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "game/content/ContentTables.h"

namespace {

// Pins the shape of two value tables: their size, how many small items fall in each price band,
// the average, the median and the dearest entry. The statistics share one path: itemsOf copies a
// table without its entry 0, and the helpers count, average or sort that copy. Because the copy
// starts at item 1, an index in it is one less than the item number, so the tests add 1 before
// naming an item.
std::vector<int> itemsOf(std::span<const int> table) {
  return {table.begin() + 1, table.end()};  // entry 0 is not an item
}

double mean(const std::vector<int>& v) {
  return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Takes its vector by value, so sorting leaves the caller's item order intact. For the 1080 small
// items it averages sorted positions 539 and 540; for the 105 big ones it returns position 52. v
// must not be empty.
double median(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

int countIn(const std::vector<int>& v, int low, int high) {
  return static_cast<int>(
      std::count_if(v.begin(), v.end(), [&](int x) { return x >= low && x <= high; }));
}

TEST(ContentTables, CopiesAgreeAndEntryZeroIsZero) {
  EXPECT_EQ(daiktu_vertes[0], 0);
  EXPECT_EQ(dideliu_daiktu_vertes[0], 0);
  EXPECT_TRUE(std::equal(std::begin(daiktu_vertes), std::end(daiktu_vertes), std::begin(vertes),
                         std::end(vertes)));
  EXPECT_TRUE(std::equal(std::begin(dideliu_daiktu_vertes), std::end(dideliu_daiktu_vertes),
                         std::begin(dideliu_daiktu_vertes1), std::end(dideliu_daiktu_vertes1)));
  EXPECT_EQ(std::size(daiktu_vertes), 1081u);
  EXPECT_EQ(std::size(dideliu_daiktu_vertes), 106u);
}

TEST(ContentTables, SmallItemsPerValueBand) {
  const auto v = itemsOf(daiktu_vertes);
  struct Band {
    int low, high, count;
  };
  // The counts add up to 1080, the table's 1081 entries less entry 0, so with no negatives each
  // item falls in exactly one band. 1 << 30 stands for no upper limit.
  const Band bands[] = {{0, 0, 368},    {1, 9, 375},    {10, 29, 179}, {30, 99, 84},
                        {100, 299, 37}, {300, 499, 11}, {500, 999, 9}, {1000, 1 << 30, 17}};
  for (const Band& b : bands)
    EXPECT_EQ(countIn(v, b.low, b.high), b.count) << b.low << ".." << b.high;
  EXPECT_EQ(countIn(v, -(1 << 30), -1), 0) << "no negative values";
}

TEST(ContentTables, SmallItemsShape) {
  const auto v = itemsOf(daiktu_vertes);
  const auto top = std::max_element(v.begin(), v.end());
  EXPECT_EQ(*top, 10000);
  EXPECT_EQ(top - v.begin() + 1, 1030) << "the treasure is item 1030";
  EXPECT_EQ(std::count(v.begin(), v.end(), 10000), 1);
  EXPECT_NEAR(mean(v), 85.0, 1.0);
  EXPECT_EQ(median(v), 5.0);
  const int first[] = {20, 50, 8, 20, 90};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(daiktu_vertes[i], first[i - 1]) << "item " << i;
}

TEST(ContentTables, BigItemsShape) {
  const auto v = itemsOf(dideliu_daiktu_vertes);
  EXPECT_EQ(std::count(v.begin(), v.end(), 0), 15);
  EXPECT_EQ(countIn(v, -(1 << 30), -1), 0);
  const auto top = std::max_element(v.begin(), v.end());
  EXPECT_EQ(*top, 1000);
  EXPECT_EQ(top - v.begin() + 1, 52);
  EXPECT_EQ(std::count(v.begin(), v.end(), 1000), 1);
  EXPECT_NEAR(mean(v), 111.0, 1.0);
  EXPECT_EQ(median(v), 50.0);
  const int first[] = {50, 100, 175, 150, 330};
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(dideliu_daiktu_vertes[i], first[i - 1]) << "big item " << i;
}

}  // namespace
