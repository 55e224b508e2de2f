#pragma once
// Blackjack as the table plays it: one player against the dealer, one hand a
// game, a stake of 1, 5 or 10 settled as a whole when the game ends (nothing is
// taken when it starts). Every game starts from the full 52-card deck, freshly
// shuffled. An ace counts 11 while that keeps the hand at 21 or less, else 1;
// the dealer takes cards up to 16 and stands on any 17, soft or hard; a
// two-card 21 pays double.
//
// A card is a node whose tag is its rank code (1 ace, 2..10, 11 jack, 12 queen,
// 13 king, -1 an ace already counted as 1) with its back as a child under tag
// 33. These rules read and write only those tags and the three totals below,
// so they run without a table; blackJackScene drives them from the ends of
// its card animations.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/core/Node.h"
#include "engine/platform/Random.h"

// Process-wide values of the table; they outlive the scene.
extern int betSum;              // the stake of the current game: 1, 5 or 10 (1 at start)
extern int playerSum;           // the player's hand total
extern int dealerSum;           // the dealer's total of the cards counted so far (the
                                // hole card only once the player stands)
extern eng::Size visibleSize3;  // the table's visible size, recorded when it is built
extern float scaleX1;           // table background: visible width / picture width
extern float scaleY1;           // table background: visible height / picture height

namespace blackjack {

using CardList = std::vector<eng::NodePtr>;

constexpr int kAce = 1;
constexpr int kLowAce = -1;  // an ace already counted as 1 in its hand
constexpr int kBackTag = 33;
constexpr int kDeckSize = 52;
constexpr int kBlackjack = 21;
constexpr int kDealerStandsFrom = 17;
constexpr const char* kBackPicture = "cards/card.png";

// --- the deck ---

struct CardFace {
  std::string picture;
  int code;
};
// The 52 cards in the order the deck is built: suit by suit (bugnu, kryziu,
// sirdziu, vynu), within a suit A, 2 .. 10, J, Q, K (codes 1 .. 13). The
// pictures of the aces, jacks and queens go through the text lookup, so a
// language file may give them other pictures.
std::vector<CardFace> deckOrder();

// The end of a game: every card back into one list, the dealer's hand first,
// then the player's, then what is left of the deck; the three lists are emptied.
CardList gatherCards(CardList& dealerHand, CardList& playerHand, CardList& deck);

// A uniformly random order: one card at a time is picked from those left, its
// index drawn from the shared Mersenne Twister, and appended. The card picked
// last ends on top of the deck and is dealt first.
template <class T>
std::vector<T> drawOrder(std::vector<T> cards) {
  std::vector<T> order;
  order.reserve(cards.size());
  while (!cards.empty()) {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(cards.size()) - 1);
    const auto i = static_cast<size_t>(pick(eng::sharedMersenneTwister()));
    order.push_back(std::move(cards[i]));
    cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return order;
}

// --- counting ---

// The points a new card brings to a hand that holds `total`: an ace 11 while
// the total is 10 or less, else 1; court cards 10; 2..10 their value; anything
// else (an ace already counted low) 1.
int cardPoints(int code, int total);
// Counts a new card into a total; an ace counted as 1 gets the tag -1.
int countCard(eng::Node& card, int total);
// Over 21: the hand's aces still counted 11 go down to 1, first card first,
// until the total is 21 or less. Returns the new total.
int demoteAces(const CardList& hand, int total);
// A new card of the hand (already in it) counted in, with the ace rule.
int countInto(const CardList& hand, eng::Node& card, int total);

inline bool isBust(int total) {
  return total > kBlackjack;
}
// The dealer takes another card on 16 or less and stands on 17 or more.
inline bool dealerTakesCard(int dealerTotal) {
  return dealerTotal < kDealerStandsFrom;
}
// A 21 in the first two cards: the player's turn ends when the deal does.
inline bool standsAtEndOfDeal(int playerTotal) {
  return playerTotal == kBlackjack;
}
// After a hit the player stands at once when bust or at 21 with three or more cards.
inline bool standsAfterHit(int playerTotal, size_t cards) {
  return isBust(playerTotal) || (playerTotal == kBlackjack && cards >= 3);
}

// --- settlement ---

// The amount the finished game brings: +2 stake for a two-card 21 that wins,
// +stake for any other win, -stake for a loss, 0 for equal totals and when
// both sides are bust.
int checkWinnings(int playerTotal, int dealerTotal, int stake, size_t playerCards);
// "+%i$" for a win, "%i$" otherwise (-5$, 0$).
std::string resultText(int amount);
// Green for a win, white for a push, red for a loss.
eng::Color3B resultColour(int amount);
// What the result says beside its amount: a loss with the player's hand over
// 21 is a bust; both sides bust is a push, as its amount says.
enum class Outcome { Win, Push, Lose, Bust };
Outcome outcomeOf(int amount, int playerTotal);
struct OutcomeText {
  const char* key;
  const char* english;
};
OutcomeText outcomeText(Outcome outcome);
// A bet button is enabled while the money covers its stake.
inline bool canBet(int stake, int32_t money) {
  return money > stake - 1;
}

// --- where the cards lie ---

// The deck's stack on the table: the i-th card (from the bottom) shifted by
// -0.1 in x and +0.1 in y from (w/5, h/2).
eng::Vec2 stackPosition(size_t i, eng::Size visible);
// The x of each card of a fan of n cards of displayed width c: from
// w/3 + c/3 to 2w/3 - c/3, evenly spread (one card sits at the left end).
std::vector<float> fanXs(size_t n, float w, float c);

}  // namespace blackjack
