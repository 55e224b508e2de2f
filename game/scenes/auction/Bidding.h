#pragma once
// The rules of the bidding: the bidders' private maximums, the player's bid
// price, the opponents' bid (shuffle, who bids, whether another bid follows),
// the schedule delays and the clock face. Bids rise by 10$; a bid restarts the
// 9-second clock.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/platform/Random.h"

namespace bidding {

constexpr int kStep = 10;          // every bid raises the price by 10$
constexpr int kClockMs = 9000;     // the clock a bid restarts
constexpr int kMaxBid = 950;       // no bidder's maximum goes higher
constexpr int kFirstBidMs = 4000;  // the first opponent bid of an auction

// One maximum, with what it was made of: the flag F and the modulus of the
// random part that stood at the end (20, 50, 100, 250, 400 or 666).
struct MaximumDraw {
  int flag = 0;
  int randomModulus = 20;
  int maximum = 0;
};

// `setMaxBit`: a random part, raised in proportion to the storage's visible
// value v (what the bidders can see: the big items), capped at 950.
MaximumDraw drawMaximum(int visibleValue);

// Delay of a scheduled opponent bid: 3000..7999 ms.
int drawScheduleDelay();

// The player's bid: price + 10, or all of the money when less than 10$ would
// be left above the price.
int playerBidPrice(int price, int money);

// The bidders are asked in a fresh order for every opponent bid: one at a time
// is picked uniformly from those left (index drawn from the shared Mersenne
// Twister) and moved to the new list.
template <class T>
void shuffleBidders(std::vector<T>& list) {
  std::vector<T> order;
  order.reserve(list.size());
  while (!list.empty()) {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(list.size()) - 1);
    const int i = pick(eng::sharedMersenneTwister());
    order.push_back(std::move(list[static_cast<size_t>(i)]));
    list.erase(list.begin() + i);
  }
  list = std::move(order);
}

// Whether any bidder would still go above the price.
template <class List>
bool anyoneAbove(const List& bidders, int price) {
  for (const auto& b : bidders)
    if (b->getMaxBit() > price) return true;
  return false;
}

// The opponents' bid on the already shuffled list: the first bidder above the
// price who does not hold the last bid bids price + 10 and becomes the leader;
// the former leader loses its mark (`retract` is called for it). Another bid
// follows only when someone other than the old and the new leader is still
// above the new price. bidder is -1 when nobody could bid.
struct OpponentBid {
  int bidder = -1;  // index in the list
  int price = 0;
  bool scheduleNext = false;
};
template <class List, class Retract>
OpponentBid opponentBid(List& bidders, int price, Retract retract) {
  OpponentBid bid;
  bid.price = price;
  for (size_t i = 0; i < bidders.size(); ++i) {
    if (bidders[i]->getMaxBit() > price && !bidders[i]->getWinning()) {
      bid.bidder = static_cast<int>(i);
      break;
    }
  }
  if (bid.bidder < 0) return bid;
  bid.price = price + kStep;
  auto& chosen = bidders[static_cast<size_t>(bid.bidder)];
  chosen->setWinning(true);
  for (size_t i = 0; i < bidders.size(); ++i) {
    auto& b = bidders[i];
    if (b->getMaxBit() > bid.price && !b->getWinning()) bid.scheduleNext = true;
    if (b->getWinning() && static_cast<int>(i) != bid.bidder) {
      b->setWinning(false);
      retract(b);
    }
  }
  return bid;
}

// The clock face frame for t ms left: 0 above 8000, one frame per second down
// to 8 for 1..1000; -1 at 0 or below.
int tickerFrame(int t);

}  // namespace bidding
