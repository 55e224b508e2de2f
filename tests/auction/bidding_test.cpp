// The bidders' maximums and the rules of a bid.
#include "game/scenes/auction/Bidding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/auction/Seams.h"

using auction_test::Seams;

namespace {

struct Bidder {
  int number = 0;
  int maximum = 0;
  bool winning = false;
  int retracted = 0;
  int getMaxBit() const { return maximum; }
  bool getWinning() const { return winning; }
  void setWinning(bool w) { winning = w; }
};
using Bidders = std::vector<std::shared_ptr<Bidder>>;

Bidders makeBidders(std::vector<int> maximums) {
  Bidders list;
  for (size_t i = 0; i < maximums.size(); ++i)
    list.push_back(std::make_shared<Bidder>(Bidder{static_cast<int>(i) + 1, maximums[i]}));
  return list;
}

auto retract = [](std::shared_ptr<Bidder>& b) { ++b->retracted; };

}  // namespace

// Scripted maximums: which draw does what.
struct MaximumCase {
  const char* name;
  int visible;
  std::vector<uint32_t> draws;
  int flag, modulus, maximum;
};

class Maximums : public ::testing::TestWithParam<MaximumCase> {};

TEST_P(Maximums, FollowTheDraws) {
  const MaximumCase& c = GetParam();
  Seams seams;
  for (uint32_t d : c.draws) seams.push({d});
  const auto m = bidding::drawMaximum(c.visible);
  EXPECT_EQ(seams.pending(), 0u);
  EXPECT_EQ(seams.drawn(), c.draws.size());
  EXPECT_EQ(m.flag, c.flag);
  EXPECT_EQ(m.randomModulus, c.modulus);
  EXPECT_EQ(m.maximum, c.maximum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Maximums,
    ::testing::Values(
        // Nothing seen, every test fails: the random part alone, r mod 20.
        MaximumCase{"randomPartOnly", 0, {0, 39, 0, 0, 0, 0, 0}, 0, 20, 19},
        // r mod 3 = 2 then r mod 45 = 20 replace it; with a value, half of it is added.
        MaximumCase{
            "laterTestsReplace", 101, {3, 5, 2, 49, 0, 0, 20, 399, 0, 0, 0}, 0, 400, 399 + 50},
        // F = 1 shifts every modulus: r mod 4 = 2, r mod 782 = 666; 0.3 and 0.6 of 95
        // truncated: 28 and 57.
        MaximumCase{"flagShiftsTheTests",
                    95,
                    {7, 0, 2, 13, 0, 0, 0, 666, 665, 2, 6},
                    1,
                    666,
                    665 + 47 + 28 + 57},
        // Each proportional term alone (F = 0, v = 95): 0.3 of it on r mod 7 = 2,
        // 0.6 of it on r mod 25 = 6, each on top of the half.
        MaximumCase{"onlyThreeTenths", 95, {0, 5, 0, 0, 0, 0, 0, 2, 0}, 0, 20, 5 + 47 + 28},
        MaximumCase{"onlySixTenths", 95, {0, 5, 0, 0, 0, 0, 0, 0, 6}, 0, 20, 5 + 47 + 57},
        // With F = 1 the same terms answer to r mod 8 = 2 and r mod 26 = 6 (v = 41).
        MaximumCase{"flagThreeTenths", 41, {7, 3, 0, 0, 0, 0, 0, 2, 6 + 25}, 1, 20, 3 + 20 + 12},
        MaximumCase{"flagSixTenths", 41, {7, 3, 0, 0, 0, 0, 0, 7 + 2, 6}, 1, 20, 3 + 20 + 24},
        // Capped at 950.
        MaximumCase{"capped", 1000, {0, 19, 0, 0, 0, 0, 0, 2, 6}, 0, 20, 950}),
    [](const auto& info) { return std::string(info.param.name); });

// The random part's published shares with F = 0 over the real random source.
TEST(BidderOdds, RandomPartShares) {
  Seams seams(false);
  constexpr int kDraws = 600000;
  std::map<int, double> byModulus[2];
  double total[2] = {0, 0};
  for (int i = 0; i < kDraws; ++i) {
    const auto m = bidding::drawMaximum(0);
    ASSERT_GE(m.maximum, 0);
    ASSERT_LT(m.maximum, m.randomModulus) << "nothing seen: the random part alone";
    byModulus[m.flag][m.randomModulus] += 1;
    total[m.flag] += 1;
  }
  EXPECT_NEAR(total[1] / kDraws, 0.1, 5 * std::sqrt(0.09 / kDraws));
  // The last test that succeeds decides: chance of a test t succeeding times the
  // chance that every later one fails.
  struct Share {
    int modulus;
    double published[2];
  };
  const Share shares[] = {{20, {0.55, 0.63}},    {50, {0.27, 0.21}},    {100, {0.10, 0.093}},
                          {250, {0.049, 0.047}}, {400, {0.022, 0.022}}, {666, {0.0013, 0.0013}}};
  for (int f = 0; f < 2; ++f) {
    const double tests[] = {1.0 / (3 + f), 1.0 / (9 + f), 1.0 / (20 + f), 1.0 / (45 + f),
                            1.0 / (f ? 782 : 777)};
    for (int s = 0; s < 6; ++s) {
      double p = s == 0 ? 1.0 : tests[s - 1];
      for (int later = s; later < 5; ++later) p *= 1 - tests[later];
      const double published = shares[s].published[f];
      // The published figures are these, rounded.
      EXPECT_NEAR(p, published, published < 0.01 ? 5e-5 : (published < 0.1 ? 6e-4 : 5e-3))
          << "F " << f << " mod " << shares[s].modulus;
      const double sigma = std::sqrt(p * (1 - p) / total[f]);
      EXPECT_NEAR(byModulus[f][shares[s].modulus] / total[f], p, 5 * sigma)
          << "F " << f << " mod " << shares[s].modulus;
    }
  }
}

TEST(Bidding, PlayerBidPrice) {
  struct Case {
    int price, money, bid;
  };
  const Case cases[] = {{0, 500, 10}, {40, 50, 50}, {40, 49, 49}, {45, 50, 50}, {0, 7, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(bidding::playerBidPrice(c.price, c.money), c.bid) << c.price << " " << c.money;
}

TEST(Bidding, ScheduleDelayIsThreeToEightSeconds) {
  Seams seams;
  seams.push({0, 4999, 5000, 0xFFFFFFFFu});
  EXPECT_EQ(bidding::drawScheduleDelay(), 3000);
  EXPECT_EQ(bidding::drawScheduleDelay(), 7999);
  EXPECT_EQ(bidding::drawScheduleDelay(), 3000);
  EXPECT_EQ(bidding::drawScheduleDelay(), 3000 + static_cast<int>(0xFFFFFFFFu % 5000));
}

TEST(Bidding, FirstWillingNonLeaderBidsAndTheOldLeaderStepsBack) {
  Bidders list = makeBidders({5, 100, 300, 40});
  list[2]->winning = true;  // bidder 3 leads at 50
  const auto bid = bidding::opponentBid(list, 50, retract);
  ASSERT_EQ(bid.bidder, 1) << "bidder 1 is below 50, bidder 3 leads";
  EXPECT_EQ(bid.price, 60);
  EXPECT_TRUE(list[1]->winning);
  EXPECT_FALSE(list[2]->winning);
  EXPECT_EQ(list[2]->retracted, 1);
  EXPECT_EQ(list[1]->retracted, 0);
  EXPECT_FALSE(bid.scheduleNext) << "the outbid leader does not count, the rest are below 60";
}

TEST(Bidding, AnotherBidFollowsOnlyWhenAThirdIsWilling) {
  Bidders list = makeBidders({200, 200, 200});
  list[0]->winning = true;
  auto bid = bidding::opponentBid(list, 100, retract);
  EXPECT_EQ(bid.bidder, 1);
  EXPECT_TRUE(bid.scheduleNext) << "bidder 3 is above 110";
  list = makeBidders({200, 200, 0});
  list[0]->winning = true;
  bid = bidding::opponentBid(list, 100, retract);
  EXPECT_EQ(bid.bidder, 1);
  EXPECT_FALSE(bid.scheduleNext) << "two willing bidders: the exchange ends";
}

TEST(Bidding, NobodyBidsWhenOnlyTheLeaderIsWilling) {
  Bidders list = makeBidders({10, 500, 20});
  list[1]->winning = true;
  const auto bid = bidding::opponentBid(list, 100, retract);
  EXPECT_EQ(bid.bidder, -1);
  EXPECT_EQ(bid.price, 100);
  EXPECT_TRUE(list[1]->winning);
  EXPECT_FALSE(bidding::anyoneAbove(makeBidders({0, 0}), 0));
  EXPECT_TRUE(bidding::anyoneAbove(makeBidders({0, 1}), 0));
}

TEST(Bidding, BidsPassTheCapByLessThanTen) {
  // Opponents bid while their maximum (at most 950) is above the price; a player's
  // all-in bid can leave the price off the tens.
  struct Case {
    int start, highest;
  };
  for (const Case c : {Case{0, 950}, Case{945, 955}}) {
    Bidders list = makeBidders({950, 950, 950});
    int price = c.start, highest = 0;
    for (int round = 0; round < 200; ++round) {
      bidding::shuffleBidders(list);
      const auto bid = bidding::opponentBid(list, price, retract);
      if (bid.bidder < 0) break;
      price = bid.price;
      highest = std::max(highest, price);
    }
    EXPECT_EQ(highest, c.highest) << c.start;
  }
}

TEST(Bidding, ShuffleKeepsEveryBidderAndPicksUniformly) {
  eng::sharedMersenneTwister().seed(2024);
  Bidders list = makeBidders({1, 2, 3, 4, 5, 6});
  double first[7] = {};
  constexpr int kShuffles = 60000;
  for (int i = 0; i < kShuffles; ++i) {
    bidding::shuffleBidders(list);
    std::vector<int> numbers;
    for (auto& b : list) numbers.push_back(b->number);
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    first[list[0]->number] += 1;
  }
  const double sigma = std::sqrt((1.0 / 6) * (5.0 / 6) / kShuffles);
  for (int n = 1; n <= 6; ++n) EXPECT_NEAR(first[n] / kShuffles, 1.0 / 6, 5 * sigma) << n;
}

TEST(Bidding, ClockFace) {
  struct Case {
    int t, frame;
  };
  const Case cases[] = {{9000, 0}, {8001, 0}, {8000, 1}, {7001, 1}, {7000, 2}, {4500, 4},
                        {1001, 7}, {1000, 8}, {1, 8},    {0, -1},   {-16, -1}};
  for (const Case& c : cases) EXPECT_EQ(bidding::tickerFrame(c.t), c.frame) << c.t;
}
