#pragma once
// Decks arranged through the game's own shuffle: the shared Mersenne Twister
// is seeded so that the next shuffle deals the cards asked for.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "game/scenes/casino/BlackJack.h"
#include "game/scenes/casino/BlackJackScene.h"

namespace casino_test {

using Phase = blackJackScene::Phase;
// The points of the cards in the order they leave the deck: the player's
// first, the dealer's first, the player's second, the hole card, then every
// card taken after the deal, player's and dealer's alike.
using Dealt = std::vector<int>;

inline int pointsOf(int code) {
  if (code == blackjack::kLowAce) return 1;
  return code > 10 ? 10 : code;
}

// Seeds the shared generator so that shuffling `gathered` (rank codes in the
// order the shuffle gathers them) deals cards that satisfy `wanted`.
inline bool arrangeShuffle(const std::vector<int>& gathered,
                           const std::function<bool(const Dealt&)>& wanted) {
  std::mt19937& twister = eng::sharedMersenneTwister();
  for (uint32_t seed = 1; seed < 2000000; ++seed) {
    twister.seed(seed);
    const std::vector<int> order = blackjack::drawOrder(gathered);
    Dealt dealt;
    for (auto it = order.rbegin(); it != order.rend(); ++it) dealt.push_back(pointsOf(*it));
    if (wanted(dealt)) {
      twister.seed(seed);
      return true;
    }
  }
  return false;
}

// The first cards to leave the deck, by points (ace 1, court cards 10).
inline std::function<bool(const Dealt&)> startsWith(std::vector<int> points) {
  return [points](const Dealt& dealt) {
    for (size_t i = 0; i < points.size(); ++i)
      if (dealt[i] != points[i]) return false;
    return true;
  };
}

// The first shuffle at a table (the fresh deck) deals `wanted`.
inline bool arrangeFirstDeal(const std::function<bool(const Dealt&)>& wanted) {
  std::vector<int> codes;
  for (const auto& face : blackjack::deckOrder()) codes.push_back(face.code);
  return arrangeShuffle(codes, wanted);
}

// The shuffle at the end of the game now on `table` deals `wanted`.
inline bool arrangeNextDeal(const blackJackScene& table,
                            const std::function<bool(const Dealt&)>& wanted) {
  std::vector<int> codes;
  for (const auto* list : {&table.dealerHand(), &table.playerHand(), &table.deck()})
    for (const auto& card : *list)
      codes.push_back(card->getTag() == blackjack::kLowAce ? blackjack::kAce : card->getTag());
  return arrangeShuffle(codes, wanted);
}

}  // namespace casino_test
