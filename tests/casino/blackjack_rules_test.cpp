// The rules of blackjack without a table: the deck, counting with the ace
// rule, when each side stops, the settlement and where the cards lie.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/casino/BlackJack.h"

namespace fs = std::filesystem;
using blackjack::CardList;

namespace {

CardList cards(std::initializer_list<int> codes) {
  CardList list;
  for (int code : codes) {
    auto card = eng::Node::create();
    card->setTag(code);
    list.push_back(card);
  }
  return list;
}

std::vector<int> tags(const CardList& hand) {
  std::vector<int> t;
  for (const auto& card : hand) t.push_back(card->getTag());
  return t;
}

// Deals `codes` one by one into a hand and returns the total after each card.
std::vector<int> dealInto(CardList& hand, std::initializer_list<int> codes) {
  std::vector<int> totals;
  int total = 0;
  for (const auto& card : cards(codes)) {
    hand.push_back(card);
    total = blackjack::countInto(hand, *card, total);
    totals.push_back(total);
  }
  return totals;
}

}  // namespace

TEST(BlackJackDeck, FiftyTwoCardsSuitBySuitAceToKing) {
  const auto deck = blackjack::deckOrder();
  ASSERT_EQ(deck.size(), 52u);
  EXPECT_EQ(deck[0].picture, "cards/bugnu_A.png");
  EXPECT_EQ(deck[0].code, 1);
  EXPECT_EQ(deck[9].picture, "cards/bugnu_10.png");
  EXPECT_EQ(deck[12].picture, "cards/bugnu_K.png");
  EXPECT_EQ(deck[13].picture, "cards/kryziu_A.png");
  EXPECT_EQ(deck[37].picture, "cards/sirdziu_Q.png");
  EXPECT_EQ(deck[51].picture, "cards/vynu_K.png");
  for (size_t i = 0; i < deck.size(); ++i) EXPECT_EQ(deck[i].code, static_cast<int>(i % 13) + 1);
}

TEST(BlackJackDeck, OnlyAcesJacksAndQueensGoThroughTheTextLookup) {
  const fs::path root =
      fs::temp_directory_path() / ("crateloft-cards-" + std::to_string(::getpid()));
  fs::create_directories(root);
  std::ofstream(root / "Localized_en") << "\"cards/vynu_Q.png\" = \"cards/vynu_D.png\";\n"
                                       << "\"cards/bugnu_A.png\" = \"cards/bugnu_T.png\";\n"
                                       << "\"cards/bugnu_K.png\" = \"cards/bugnu_R.png\";\n"
                                       << "\"cards/bugnu_7.png\" = \"cards/bugnu_S.png\";\n";
  const fs::path previous = eng::assetsRoot();
  eng::setAssetsRoot(root);
  eng::setLanguageOverride("en");
  PurgeLocalizedStringCache();
  const auto deck = blackjack::deckOrder();
  PurgeLocalizedStringCache();
  eng::setLanguageOverride("");
  eng::setAssetsRoot(previous);
  fs::remove_all(root);

  ASSERT_EQ(deck.size(), 52u);
  EXPECT_EQ(deck[0].picture, "cards/bugnu_T.png");
  EXPECT_EQ(deck[50].picture, "cards/vynu_D.png");
  EXPECT_EQ(deck[12].picture, "cards/bugnu_K.png") << "kings are used as written";
  EXPECT_EQ(deck[6].picture, "cards/bugnu_7.png") << "so are twos to tens";
  EXPECT_EQ(deck[10].picture, "cards/bugnu_J.png") << "a jack without an entry keeps its name";
}

TEST(BlackJackCounting, HandTotalsWithTheAceRule) {
  struct Case {
    std::initializer_list<int> codes;
    std::vector<int> totals;  // after each card
    std::vector<int> tags;    // of the hand at the end
  };
  const Case cases[] = {
      {{1, 1}, {11, 12}, {1, -1}},                        // the second ace comes in low
      {{1, 6, 10}, {11, 17, 17}, {-1, 6, 10}},            // 27 -> the ace goes down
      {{1, 6, 10, 9}, {11, 17, 17, 26}, {-1, 6, 10, 9}},  // no ace left: bust at 26
      {{1, 1, 9}, {11, 12, 21}, {1, -1, 9}},
      {{5, 1, 1, 10}, {5, 16, 17, 17}, {5, -1, -1, 10}},
      {{1, 5, 1, 9}, {11, 16, 17, 16}, {-1, 5, -1, 9}},
      {{1, 13}, {11, 21}, {1, 13}},
      {{11, 12, 2}, {10, 20, 22}, {11, 12, 2}},
      {{10, 1}, {10, 21}, {10, 1}},  // an ace on 10 still counts 11
  };
  for (const Case& c : cases) {
    CardList hand;
    const std::vector<int> totals = dealInto(hand, c.codes);
    EXPECT_EQ(totals, c.totals) << "hand of " << c.codes.size() << " starting " << *c.codes.begin();
    EXPECT_EQ(tags(hand), c.tags);
  }
}

TEST(BlackJackCounting, DemotionStopsAtTwentyOneAndLeavesLaterAces) {
  CardList hand = cards({1, 1, 1});  // 33 as if all three counted 11
  EXPECT_EQ(blackjack::demoteAces(hand, 33), 13);
  EXPECT_EQ(tags(hand), (std::vector<int>{-1, -1, 1}));
  EXPECT_EQ(blackjack::demoteAces(hand, 21), 21) << "nothing to do at 21";
}

TEST(BlackJackTurns, DealerDrawsToSixteenAndStandsOnAnySeventeen) {
  CardList soft;
  EXPECT_EQ(dealInto(soft, {1, 6}).back(), 17);
  EXPECT_EQ(soft[0]->getTag(), 1) << "soft: the ace still counts 11";
  EXPECT_FALSE(blackjack::dealerTakesCard(17));
  EXPECT_TRUE(blackjack::dealerTakesCard(16));
  EXPECT_TRUE(blackjack::dealerTakesCard(0));
  EXPECT_FALSE(blackjack::dealerTakesCard(21));
  EXPECT_FALSE(blackjack::dealerTakesCard(25));
}

TEST(BlackJackTurns, WhenThePlayerStandsWithoutAsking) {
  EXPECT_TRUE(blackjack::standsAtEndOfDeal(21));
  EXPECT_FALSE(blackjack::standsAtEndOfDeal(20));
  struct Case {
    int total;
    size_t cards;
    bool stands;
  };
  const Case cases[] = {{21, 3, true},  {21, 5, true},  {22, 3, true}, {26, 4, true},
                        {20, 3, false}, {12, 3, false}, {21, 2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(blackjack::standsAfterHit(c.total, c.cards), c.stands)
        << c.total << " with " << c.cards << " cards";
  }
}

TEST(BlackJackSettlement, EveryRowOfTheTable) {
  struct Case {
    int player, dealer;
    size_t playerCards;
    int amount;  // stake 5
  };
  const Case cases[] = {
      {18, 18, 2, 0},   // equal totals
      {21, 21, 2, 0},   // a two-card 21 against a dealer 21 is a push
      {17, 19, 3, -5},  // dealer higher
      {21, 20, 2, 10},  // two-card 21, dealer lower
      {21, 17, 3, 5},   // a 21 of three cards pays once
      {19, 18, 2, 5},   // any other win
      {21, 22, 2, 10},  // two-card 21, dealer bust
      {12, 26, 2, 5},   // dealer bust
      {23, 20, 3, -5},  // player bust, dealer not
      {23, 24, 3, 0},   // both bust: a push
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blackjack::checkWinnings(c.player, c.dealer, 5, c.playerCards), c.amount)
        << c.player << " against " << c.dealer << " with " << c.playerCards << " cards";
  }
  EXPECT_EQ(blackjack::checkWinnings(21, 19, 1, 2), 2);
  EXPECT_EQ(blackjack::checkWinnings(21, 19, 10, 2), 20);
}

TEST(BlackJackSettlement, ResultTextAndColour) {
  EXPECT_EQ(blackjack::resultText(10), "+10$");
  EXPECT_EQ(blackjack::resultText(-5), "-5$");
  EXPECT_EQ(blackjack::resultText(0), "0$");
  EXPECT_EQ(blackjack::resultColour(2), (eng::Color3B{0, 255, 0}));
  EXPECT_EQ(blackjack::resultColour(0), (eng::Color3B{255, 255, 255}));
  EXPECT_EQ(blackjack::resultColour(-1), (eng::Color3B{255, 0, 0}));
}

// The word beside the amount follows the settled amount; a loss over 21 is a bust.
TEST(BlackJackSettlement, TheWordBesideTheResult) {
  using blackjack::Outcome;
  struct Row {
    int player, dealer;
    Outcome outcome;
  };
  const Row rows[] = {{20, 18, Outcome::Win},  {18, 23, Outcome::Win},  {19, 19, Outcome::Push},
                      {23, 24, Outcome::Push}, {17, 20, Outcome::Lose}, {24, 20, Outcome::Bust},
                      {22, 17, Outcome::Bust}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.player) + " against " + std::to_string(r.dealer));
    const int amount = blackjack::checkWinnings(r.player, r.dealer, 5, 2);
    EXPECT_EQ(blackjack::outcomeOf(amount, r.player), r.outcome);
  }
  EXPECT_STREQ(blackjack::outcomeText(Outcome::Bust).english, "bust");
  EXPECT_STREQ(blackjack::outcomeText(Outcome::Push).key, "result_push");
}

TEST(BlackJackShuffle, GathersDealerThenPlayerThenDeckAndEmptiesThem) {
  CardList dealer = cards({1, 2}), player = cards({3, 4, 5}), deck = cards({6, 7});
  const CardList all = blackjack::gatherCards(dealer, player, deck);
  EXPECT_EQ(tags(all), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(dealer.empty() && player.empty() && deck.empty());
}

// Over the game's own Mersenne Twister (seeded by the system): where one card
// lands after tens of thousands of shuffles is spread evenly over the 52 places.
TEST(BlackJackShuffle, EveryPlaceIsEquallyLikely) {
  constexpr int kShuffles = 52 * 1000;
  std::vector<int> deck(52);
  std::iota(deck.begin(), deck.end(), 0);
  std::array<std::array<int, 52>, 3> seen{};  // places of cards 0, 25 and 51
  const int watched[3] = {0, 25, 51};
  for (int s = 0; s < kShuffles; ++s) {
    const std::vector<int> order = blackjack::drawOrder(deck);
    ASSERT_EQ(order.size(), 52u);
    for (size_t place = 0; place < order.size(); ++place) {
      for (int w = 0; w < 3; ++w) {
        if (order[place] == watched[w]) ++seen[static_cast<size_t>(w)][place];
      }
    }
  }
  // 51 degrees of freedom; 114.1 is exceeded by chance once in a million runs.
  for (int w = 0; w < 3; ++w) {
    const double expected = kShuffles / 52.0;
    double chi2 = 0;
    for (int n : seen[static_cast<size_t>(w)]) chi2 += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi2, 114.1) << "card " << watched[w];
  }
  // The order really changes: a run of identical shuffles would pass the count above only by luck.
  EXPECT_NE(blackjack::drawOrder(deck), blackjack::drawOrder(deck));
}

TEST(BlackJackLayout, FansKeepTheirCentresInTheMiddleThird) {
  const float w = 1280, c = 240 * w / 2048;
  const std::vector<float> one = blackjack::fanXs(1, w, c);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0], w / 3 + c / 3);
  for (size_t n : {2u, 5u, 8u, 11u}) {
    const std::vector<float> xs = blackjack::fanXs(n, w, c);
    ASSERT_EQ(xs.size(), n);
    EXPECT_FLOAT_EQ(xs.front(), w / 3 + c / 3);
    EXPECT_NEAR(xs.back(), 2 * w / 3 - c / 3, 1e-3);
    for (size_t i = 1; i < n; ++i) EXPECT_GT(xs[i], xs[i - 1]);
    EXPECT_GE(xs.front() - c / 2, w / 3 - c / 6 - 1e-3) << "an edge overhangs by a sixth at most";
    EXPECT_LE(xs.back() + c / 2, 2 * w / 3 + c / 6 + 1e-3);
  }
  EXPECT_EQ(blackjack::stackPosition(0, {1280, 720}), (eng::Vec2{256, 360}));
  const eng::Vec2 tenth = blackjack::stackPosition(10, {1280, 720});
  EXPECT_NEAR(tenth.x, 255, 1e-4);
  EXPECT_NEAR(tenth.y, 361, 1e-4);
}
