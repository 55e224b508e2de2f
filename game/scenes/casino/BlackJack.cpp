/*
 * Holds the rules of the card table as functions that take totals and stake as arguments; the
 * globals are only defined here. Counting keeps its memory in the card tags: an ace that drops to
 * 1 is retagged, so it cannot give up its ten points twice. The finished totals go through
 * checkWinnings, and the signed amount it returns selects the text, colour and outcome.
 */
#include "game/scenes/casino/BlackJack.h"

#include "game/i18n/LocalizedString.h"

int betSum = 1;
int playerSum = 0;
int dealerSum = 0;
eng::Size visibleSize3;
float scaleX1 = 1;
float scaleY1 = 1;

namespace blackjack {

namespace {

constexpr const char* kSuits[] = {"bugnu", "kryziu", "sirdziu", "vynu"};
constexpr const char* kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// Aces, jacks and queens may be drawn differently in another language.
bool looksUpPicture(int code) {
  return code == kAce || code == 11 || code == 12;
}

}  // namespace

std::vector<CardFace> deckOrder() {
  std::vector<CardFace> cards;
  cards.reserve(kDeckSize);
  for (const char* suit : kSuits) {
    for (int code = 1; code <= 13; ++code) {
      std::string picture = std::string("cards/") + suit + "_" + kRanks[code - 1] + ".png";
      if (looksUpPicture(code)) picture = LocalizedString(picture, picture);
      cards.push_back({std::move(picture), code});
    }
  }
  return cards;
}

// The nodes are collected before each list is cleared. Tags are left alone, so an ace counted low
// comes back still tagged -1.
CardList gatherCards(CardList& dealerHand, CardList& playerHand, CardList& deck) {
  CardList all;
  all.reserve(dealerHand.size() + playerHand.size() + deck.size());
  for (CardList* list : {&dealerHand, &playerHand, &deck}) {
    all.insert(all.end(), list->begin(), list->end());
    list->clear();
  }
  return all;
}

// `total` must not include the card itself: an ace on 10 makes 21, an ace on 11 makes 12.
int cardPoints(int code, int total) {
  if (code == kAce) return total <= 10 ? 11 : 1;
  if (code >= 11 && code <= 13) return 10;
  if (code >= 2 && code <= 10) return code;
  return 1;
}

int countCard(eng::Node& card, int total) {
  const int code = card.getTag();
  const int points = cardPoints(code, total);
  if (code == kAce && points == 1) card.setTag(kLowAce);
  return total + points;
}

int demoteAces(const CardList& hand, int total) {
  for (const eng::NodePtr& card : hand) {
    if (total <= kBlackjack) break;
    if (card->getTag() == kAce) {
      total -= 10;
      card->setTag(kLowAce);
    }
  }
  return total;
}

// An ace and a 6 make 17; a 9 brings 26, and demoting the ace gives 16.
int countInto(const CardList& hand, eng::Node& card, int total) {
  return demoteAces(hand, countCard(card, total));
}

// The order matters: after the first test the player is not bust, and equal totals are settled
// before the double payment, so a two-card 21 against a dealer's 21 brings 0. Against 20 with a
// stake of 5 it brings 10.
int checkWinnings(int p, int d, int s, size_t playerCards) {
  const bool twoCard21 = p == kBlackjack && playerCards == 2;
  if (isBust(p)) return isBust(d) ? 0 : -s;
  if (!isBust(d) && d == p) return 0;
  if (!isBust(d) && d > p) return -s;
  return twoCard21 ? 2 * s : s;
}

std::string resultText(int amount) {
  std::string text = amount > 0 ? "+" : "";
  text += std::to_string(amount);
  text += '$';
  return text;
}

eng::Color3B resultColour(int amount) {
  if (amount > 0) return {0, 255, 0};
  if (amount < 0) return {255, 0, 0};
  return {255, 255, 255};
}

Outcome outcomeOf(int amount, int playerTotal) {
  if (amount > 0) return Outcome::Win;
  // Tested before the bust check, so two bust hands give a push.
  if (amount == 0) return Outcome::Push;
  return isBust(playerTotal) ? Outcome::Bust : Outcome::Lose;
}

OutcomeText outcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Win:
      return {"result_win", "win"};
    case Outcome::Push:
      return {"result_push", "push"};
    case Outcome::Bust:
      return {"result_bust", "bust"};
    case Outcome::Lose:
      break;
  }
  return {"result_lose", "lose"};
}

eng::Vec2 stackPosition(size_t i, eng::Size visible) {
  const float shift = 0.1f * static_cast<float>(i);
  return {visible.width / 5 - shift, visible.height / 2 + shift};
}

std::vector<float> fanXs(size_t n, float w, float c) {
  std::vector<float> xs;
  if (n == 0) return xs;
  const float first = w / 3 + c / 3;
  const float last = w - w / 3 - c / 3;
  // The divisor of 1 for a single card avoids dividing by zero. With w = 900 and c = 90, three
  // cards lie at 330, 450 and 570; more cards share the same span and begin to overlap.
  const float step = (last - first) / static_cast<float>(n > 1 ? n - 1 : 1);
  for (size_t i = 0; i < n; ++i) xs.push_back(first + static_cast<float>(i) * step);
  return xs;
}

}  // namespace blackjack
