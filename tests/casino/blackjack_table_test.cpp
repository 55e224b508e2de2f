// The blackjack table as a player meets it: from the main menu through the
// casino chooser, games with arranged decks, the wallet panel, the ways out
// and the return from the background. Money is read back from the file.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "tests/casino/Table.h"

using namespace casino_test;

namespace {

constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kWhite{255, 255, 255};

// A table reached from the main menu with `money` and a deal arranged.
struct Game : Table {
  explicit Game(int32_t money, const std::function<bool(const Dealt&)>& wanted = nullptr,
                eng::Harness::Options options = {})
      : Table(options) {
    launch({{"money", money}});
    if (wanted) arranged = arrangeFirstDeal(wanted);
    entered = enter();
  }
  bool arranged = true;
  bool entered = false;
};

// A whole game, seen from the betting state to the result.
struct Seen {
  bool playButtonsDuringDeal = false;
  std::string dealerDuringPlayerTurn;
  std::string result;
  eng::Color3B resultColour;
};

}  // namespace

TEST(BlackJackTable, EnteredFromTheChooserShowsTheBettingTable) {
  Game g(500);
  ASSERT_TRUE(g.entered);
  blackJackScene* t = g.table();
  EXPECT_EQ(g.h.scene()->getChildByTag(44), t);
  EXPECT_NE(dynamic_cast<eng::LayerColor*>(g.h.scene()->getChildByTag(44)), nullptr);
  EXPECT_TRUE(g.until(Phase::Betting, 1));
  EXPECT_TRUE(g.betsShown());
  EXPECT_FALSE(g.playButtonsShown());
  EXPECT_FALSE(t->playerLabel()->isVisible());
  EXPECT_FALSE(t->dealerLabel()->isVisible());
  EXPECT_FALSE(t->resultLabel()->isVisible());
  EXPECT_EQ(t->balanceItem()->displayedText(), "500$");
  EXPECT_EQ(t->countdownLabel()->getString(), "00:00");
  EXPECT_EQ(t->countdownLabel()->getColor(), kGreen);
  EXPECT_EQ(t->deck().size(), 52u);
  EXPECT_EQ(g.game.played("audioCasino/SHUFFLE.WAV"), 1);

  // Where things are on a 2048 x 1536 screen (the table picture's own size).
  const float w = 2048, h = 1536;
  EXPECT_EQ(t->betButton(5)->getPosition(), (eng::Vec2{w / 2, 7 * h / 8}));
  EXPECT_FLOAT_EQ(t->betButton(1)->getPositionX(), w / 2 - 1.1f * 220);
  EXPECT_FLOAT_EQ(t->betButton(10)->getPositionX(), w / 2 + 1.1f * 220);
  EXPECT_EQ(t->hitButton()->getPosition(), (eng::Vec2{2 * w / 3, h / 2}));
  EXPECT_LT(t->standButton()->getPositionX(), t->hitButton()->getPositionX());
  EXPECT_EQ(t->playerLabel()->getPosition(), (eng::Vec2{w / 5, h / 4}));
  EXPECT_EQ(t->dealerLabel()->getPosition(), (eng::Vec2{w / 5, 3 * h / 4}));
  EXPECT_FLOAT_EQ(t->closeButton()->getPositionY(), h / 5);
  const eng::Node& top = *t->deck().back();
  EXPECT_NEAR(top.getPositionX(), w / 5 - 5.1f, 1e-3);
  EXPECT_NEAR(top.getPositionY(), h / 2 + 5.1f, 1e-3);
  EXPECT_TRUE(top.getChildByTag(33)->isVisible()) << "the deck lies face down";
  for (const auto& card : t->deck()) {
    const auto* face = dynamic_cast<const eng::Sprite*>(card.get());
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(eng::Sprite::create(face->picture())->isPlaceholder()) << face->picture();
    EXPECT_FALSE(static_cast<const eng::Sprite*>(card->getChildByTag(33))->isPlaceholder());
  }
}

TEST(BlackJackTable, BetButtonsFollowTheBalance) {
  struct Case {
    int32_t money;
    bool one, five, ten;
  };
  const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {4, true, false, false},
                        {5, true, true, false},   {9, true, true, false},  {10, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    Game g(c.money);
    ASSERT_TRUE(g.entered);
    blackJackScene* t = g.table();
    EXPECT_EQ(t->betButton(1)->isEnabled(), c.one);
    EXPECT_EQ(t->betButton(5)->isEnabled(), c.five);
    EXPECT_EQ(t->betButton(10)->isEnabled(), c.ten);
  }
}

TEST(BlackJackTable, WithNoMoneyNoGameStarts) {
  Game g(0);
  ASSERT_TRUE(g.entered);
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  for (int stake : {1, 5, 10}) g.tapBet(stake);
  g.h.advance(2);
  EXPECT_EQ(g.table()->phase(), Phase::Betting);
  EXPECT_EQ(g.table()->deck().size(), 52u);
  EXPECT_EQ(g.moneyOnDisk(), 0);
}

// Ace, ten for the player, ten and seven for the dealer: the turn ends with the
// deal, the dealer stands on 17 and the stake comes back twice. The next game
// (16 against 19) is dealt from the whole deck again.
TEST(BlackJackTable, ATwoCardTwentyOneEndsTheTurnAndPaysDouble) {
  Game g(500, startsWith({1, 10, 10, 7}));
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  ASSERT_TRUE(g.tapBet(5));
  EXPECT_EQ(t->phase(), Phase::Dealing);
  EXPECT_FALSE(g.betsShown());
  EXPECT_EQ(g.moneyOnDisk(), 500) << "nothing is taken when the game starts";
  bool shown = false;
  ASSERT_TRUE(g.stepUntil(
      [&] {
        shown = shown || g.playButtonsShown();
        return t->phase() == Phase::Result;
      },
      10));
  EXPECT_FALSE(shown) << "hit and stand never show";
  EXPECT_EQ(t->playerHand().size(), 2u);
  EXPECT_EQ(t->dealerHand().size(), 2u) << "the dealer stands on 17";
  EXPECT_EQ(t->playerLabel()->getString(), "21");
  EXPECT_EQ(t->dealerLabel()->getString(), "17");
  EXPECT_EQ(t->resultLabel()->getString(), "+10$");
  EXPECT_EQ(t->resultLabel()->getColor(), kGreen);
  EXPECT_TRUE(t->resultLabel()->isVisible());
  EXPECT_EQ(g.moneyOnDisk(), 510);
  EXPECT_EQ(t->balanceItem()->displayedText(), "510$");
  EXPECT_EQ(g.game.played("audio/coin2.wav"), 1);
  // The next game is dealt from the whole deck, shuffled again.
  ASSERT_TRUE(arrangeNextDeal(*t, startsWith({10, 10, 6, 9})));

  // 2.4 s later the label goes and the cards are shuffled back.
  g.h.advance(2.3);
  EXPECT_TRUE(t->resultLabel()->isVisible());
  ASSERT_TRUE(g.until(Phase::Shuffling, 0.2));
  EXPECT_FALSE(t->resultLabel()->isVisible());
  EXPECT_TRUE(g.betsShown());
  EXPECT_EQ(t->deck().size(), 52u);
  EXPECT_TRUE(t->playerHand().empty() && t->dealerHand().empty());
  EXPECT_FALSE(t->playerLabel()->isVisible());
  for (const auto& card : t->deck()) {
    EXPECT_GE(card->getTag(), 1) << "every ace counts high again";
    EXPECT_TRUE(card->getChildByTag(33)->isVisible());
  }
  EXPECT_EQ(g.game.played("audioCasino/SHUFFLE.WAV"), 2);
  ASSERT_TRUE(g.until(Phase::Betting, 0.3));

  ASSERT_TRUE(g.tapBet(5));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  EXPECT_EQ(t->playerLabel()->getString(), "16");
  ASSERT_TRUE(g.h.tap(t->standButton()));
  ASSERT_TRUE(g.until(Phase::Result, 3));
  EXPECT_EQ(t->resultLabel()->getString(), "-5$");
  EXPECT_EQ(g.moneyOnDisk(), 505);
}

// Ten and six against ten and a hole nine: the dealer shows 10 until the
// player stands; 16 against 19 loses the stake, and 9$ become 4$.
TEST(BlackJackTable, AGameLostTakesTheStakeAndLeavesOnlyTheOne) {
  Game g(9, startsWith({10, 10, 6, 9}));
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  EXPECT_TRUE(g.h.isShown(t->betInvite()));
  EXPECT_NE(g.game.findTextIn(t->betInvite(), "tap a chip to place your bet"), nullptr);
  EXPECT_EQ(t->stake(), nullptr);
  ASSERT_TRUE(g.tapBet(5));
  EXPECT_FALSE(g.h.isShown(t->betInvite()));
  ASSERT_NE(t->stake(), nullptr);
  EXPECT_NE(g.game.findTextIn(t->stake(), "stake 5$"), nullptr) << "the stake lies on the table";
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  EXPECT_TRUE(g.h.isShown(t->stake()));
  EXPECT_TRUE(g.h.isShown(t->hitButton()) && g.h.isShown(t->standButton()));
  EXPECT_TRUE(t->hitButton()->isEnabled());
  EXPECT_EQ(t->playerLabel()->getString(), "16");
  EXPECT_EQ(t->dealerLabel()->getString(), "10") << "the hole card is not counted yet";
  EXPECT_TRUE(t->dealerHand()[1]->getChildByTag(33)->isVisible()) << "the hole card lies face down";
  g.h.advance(5);
  EXPECT_EQ(t->phase(), Phase::PlayerTurn) << "the table waits for the player";

  ASSERT_TRUE(g.h.tap(t->standButton()));
  EXPECT_EQ(t->dealerLabel()->getString(), "10") << "the hole card has not turned yet";
  EXPECT_FALSE(g.playButtonsShown());
  ASSERT_TRUE(g.stepUntil([&] { return !t->dealerHand()[1]->getChildByTag(33)->isVisible(); }, 1));
  EXPECT_EQ(t->dealerLabel()->getString(), "19") << "counted as it turns up";
  ASSERT_TRUE(g.until(Phase::Result, 3));
  EXPECT_EQ(t->resultLabel()->getString(), "-5$");
  EXPECT_EQ(t->resultLabel()->getColor(), kRed);
  EXPECT_NE(g.game.findTextIn(t->outcome(), "lose"), nullptr);
  EXPECT_FALSE(g.h.isShown(t->stake())) << "the result takes the stake's place";
  EXPECT_EQ(g.moneyOnDisk(), 4);
  EXPECT_EQ(g.game.played("audio/coin2.wav"), 0);
  ASSERT_TRUE(g.until(Phase::Betting, 3));
  EXPECT_TRUE(t->betButton(1)->isEnabled());
  EXPECT_FALSE(t->betButton(5)->isEnabled());
  EXPECT_FALSE(t->betButton(10)->isEnabled());
}

// The dealer's ace counts 11 with a five (16), drops to 1 when a ten would
// take the dealer past 21 (16 again), and a small card makes 18 to 21: the
// player, standing on 12 to 16 without an ace, loses the 10 chip's whole stake.
TEST(BlackJackTable, TheDealersAceDropsToOneAndTheTenChipStakesTen) {
  Dealt dealt;
  Game g(100, [&](const Dealt& d) {
    const int player = d[0] + d[2];
    const bool wanted = d[0] != 1 && d[2] != 1 && player >= 12 && player <= 16 && d[1] == 1 &&
                        d[3] == 5 && d[4] == 10 && d[5] >= 2 && d[5] <= 5;
    if (wanted) dealt = d;
    return wanted;
  });
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  ASSERT_TRUE(g.tapBet(10));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  EXPECT_EQ(t->playerLabel()->getString(), std::to_string(dealt[0] + dealt[2]));
  EXPECT_EQ(t->dealerLabel()->getString(), "11");
  ASSERT_TRUE(g.h.tap(t->standButton()));
  ASSERT_TRUE(g.until(Phase::Result, 5));
  EXPECT_EQ(t->dealerHand().size(), 4u);
  EXPECT_EQ(t->dealerLabel()->getString(), std::to_string(16 + dealt[5]));
  EXPECT_EQ(t->resultLabel()->getString(), "-10$");
  EXPECT_EQ(g.moneyOnDisk(), 90);
}

TEST(BlackJackTable, EqualTotalsArePushed) {
  Game g(50, startsWith({10, 10, 8, 8}));
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  ASSERT_TRUE(g.tapBet(10));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  ASSERT_TRUE(g.h.tap(t->standButton()));
  ASSERT_TRUE(g.until(Phase::Result, 3));
  EXPECT_EQ(t->resultLabel()->getString(), "0$");
  EXPECT_EQ(t->resultLabel()->getColor(), kWhite);
  EXPECT_EQ(g.moneyOnDisk(), 50);
}

// The player hits a ten on 16 and is bust at 26; the dealer turns 16, draws a
// ten and is bust too: the stake stays with the player.
TEST(BlackJackTable, APlayerBustIsAPushWhenTheDealerBustsToo) {
  Game g(20, startsWith({10, 10, 6, 6, 10, 10}));
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  ASSERT_TRUE(g.tapBet(10));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  ASSERT_TRUE(g.h.tap(t->hitButton()));
  EXPECT_EQ(t->playerLabel()->getString(), "16") << "the ten is still on its way";
  EXPECT_EQ(t->phase(), Phase::DealerTurn) << "a bust stands at once";
  g.h.advance(0.35);
  EXPECT_EQ(t->playerLabel()->getString(), "26");
  EXPECT_EQ(t->playerLabel()->getColor(), kRed);
  EXPECT_FALSE(g.playButtonsShown());
  ASSERT_TRUE(g.until(Phase::Result, 5));
  EXPECT_EQ(t->dealerHand().size(), 3u);
  EXPECT_EQ(t->dealerLabel()->getString(), "26");
  EXPECT_EQ(t->dealerLabel()->getColor(), kRed);
  EXPECT_EQ(t->resultLabel()->getString(), "0$");
  EXPECT_EQ(t->resultLabel()->getColor(), kWhite);
  EXPECT_NE(g.game.findTextIn(t->outcome(), "push"), nullptr);
  EXPECT_EQ(g.moneyOnDisk(), 20);
}

// Five cards without an ace that come to exactly 21: the fifth stands at once
// and wins the stake once; the dealer stands on two cards of 17 to 20. The
// fan of five keeps its centres between w/3 and 2w/3.
TEST(BlackJackTable, TwentyOneWithFiveCardsStandsAtOnceAndPaysOnce) {
  const auto fiveTo21 = [](const Dealt& d) {
    const int p[5] = {d[0], d[2], d[4], d[5], d[6]};
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
      if (p[i] == 1) return false;
      sum += p[i];
      if (i < 4 && sum >= 21) return false;
    }
    const int dealer = d[1] + d[3];
    return sum == 21 && d[1] != 1 && d[3] != 1 && dealer >= 17 && dealer <= 20;
  };
  eng::Harness::Options phone;
  phone.frameSize = {1280, 720};
  Game g(100, fiveTo21, phone);
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  ASSERT_TRUE(g.tapBet(1));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  for (int hit = 0; hit < 3; ++hit) {
    ASSERT_TRUE(g.h.tap(t->hitButton()));
    EXPECT_FALSE(t->hitButton()->isEnabled()) << "blocked while the card turns";
    if (hit < 2) {
      ASSERT_TRUE(g.stepUntil([&] { return t->hitButton()->isEnabled(); }, 0.7));
      EXPECT_EQ(t->phase(), Phase::PlayerTurn);
    }
  }
  EXPECT_EQ(t->phase(), Phase::DealerTurn);
  g.h.advance(0.35);
  EXPECT_EQ(t->playerLabel()->getString(), "21");
  ASSERT_TRUE(g.until(Phase::Result, 3));
  EXPECT_EQ(t->resultLabel()->getString(), "+1$");
  EXPECT_NE(g.game.findTextIn(t->outcome(), "win"), nullptr);
  EXPECT_EQ(g.moneyOnDisk(), 101);
  ASSERT_EQ(t->playerHand().size(), 5u);
  for (const auto& card : t->playerHand()) {
    EXPECT_GE(card->getPositionX(), 1280.0f / 3);
    EXPECT_LE(card->getPositionX(), 2 * 1280.0f / 3);
    EXPECT_FLOAT_EQ(card->getPositionY(), 720.0f / 4);
    EXPECT_FALSE(card->getChildByTag(33)->isVisible());
    EXPECT_FALSE(static_cast<eng::Sprite&>(*card).isPlaceholder()) << "the face shows";
  }
}

// Money that regenerates during a game shows at once and sets the chips,
// though they are hidden until the game ends.
TEST(BlackJackTable, RegenerationDuringAGameRefreshesTheHiddenChips) {
  Game g(4, [](const Dealt& d) { return d[0] + d[2] < 12 && d[0] != 1 && d[2] != 1; });
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  ASSERT_TRUE(g.tapBet(1));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  ASSERT_TRUE(g.stepUntil([&] { return g.moneyOnDisk() == 7; }, 61));
  EXPECT_EQ(t->balanceItem()->displayedText(), "7$");
  EXPECT_TRUE(t->betButton(5)->isEnabled());
  EXPECT_FALSE(g.betsShown());
  ASSERT_TRUE(g.h.tap(t->standButton()));
  ASSERT_TRUE(g.until(Phase::Betting, 8));
  // A hand under 12 loses 1 or wins 1: 6 or 8, either way the 5 chip is on.
  EXPECT_TRUE(t->betButton(5)->isEnabled());
  EXPECT_TRUE(g.betsShown());
}

TEST(BlackJackTable, LeavingDuringAGameAbandonsItUnsettled) {
  Game g(300, startsWith({10, 10, 6, 9}));
  ASSERT_TRUE(g.arranged && g.entered);
  ASSERT_TRUE(g.until(Phase::Betting, 1));
  ASSERT_TRUE(g.tapBet(10));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  ASSERT_TRUE(g.h.tap(g.table()->closeButton()));
  g.game.finishTransition();
  ASSERT_NE(g.game.mainMenu(), nullptr);
  g.h.advance(5);
  EXPECT_EQ(g.moneyOnDisk(), 300);
  EXPECT_EQ(g.game.balanceText(), "300$");
}

TEST(BlackJackTable, WalletPanelOpensFromTheIconAndTheBalance) {
  Game g(500);
  ASSERT_TRUE(g.entered);
  blackJackScene* t = g.table();
  for (eng::Node* opener :
       {static_cast<eng::Node*>(t->walletButton()), static_cast<eng::Node*>(t->balanceItem())}) {
    ASSERT_TRUE(g.h.tap(opener));
    eng::Node* panel = t->getChildByTag(222);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 99);
    EXPECT_FALSE(t->menu()->isEnabled());
    EXPECT_NE(g.game.findTextIn(panel, "online 3$/60sec"), nullptr);
    g.tapBet(5);
    EXPECT_NE(t->phase(), Phase::Dealing) << "the table is off behind the panel";
    ASSERT_TRUE(g.h.tap(g.game.findTextIn(panel, "close")));
    EXPECT_EQ(t->getChildByTag(222), nullptr);
    EXPECT_TRUE(t->menu()->isEnabled());
  }
}

TEST(BlackJackTable, BackKeyClosesThePanelThenLeavesFromTheBottom) {
  Game g(500);
  ASSERT_TRUE(g.entered);
  blackJackScene* t = g.table();
  t->describeWalletCallback(nullptr);
  ASSERT_NE(t->getChildByTag(222), nullptr);
  g.h.pressBack();
  EXPECT_EQ(t->getChildByTag(222), nullptr);
  EXPECT_TRUE(t->menu()->isEnabled());
  EXPECT_EQ(g.table(), t) << "still at the table";
  g.h.keyRelease(7);
  EXPECT_TRUE(eng::Director::instance().isInTransition());
  g.h.advance(0.5);
  EXPECT_FALSE(eng::Director::instance().isInTransition());
  EXPECT_NE(g.game.mainMenu(), nullptr);
}

TEST(BlackJackTable, BackKeyAndCloseLeaveTheSameWay) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key ? "back key" : "close");
    Game g(500);
    ASSERT_TRUE(g.entered);
    g.h.keyRelease(5);  // not a back key
    EXPECT_NE(g.table(), nullptr);
    if (key) {
      g.h.pressBack();
    } else {
      ASSERT_TRUE(g.h.tap(g.table()->closeButton()));
    }
    ASSERT_TRUE(eng::Director::instance().isInTransition());
    // The main menu moves in from the bottom: it starts below the screen.
    EXPECT_LT(g.h.scene()->getPositionY(), 0);
    g.game.finishTransition();
    EXPECT_NE(g.game.mainMenu(), nullptr);
  }
}

// Back from the background at the table: the offline money is credited and the
// countdown is computed again from the store.
TEST(BlackJackTable, BackFromTheBackgroundCreditsOfflineMoney) {
  Table g;
  const auto now = static_cast<int32_t>(g.h.clock().nowSeconds());
  g.launch({{"money", 500},
            {"lastMoneyTime", now},
            {"lastAuction", now - 60},
            {"lastAuctionDay", g.h.clock().dayOfYear()}});
  ASSERT_TRUE(g.enter());
  blackJackScene* t = g.table();
  EXPECT_EQ(t->countdownLabel()->getString().substr(0, 3), "08:");
  EXPECT_EQ(t->countdownLabel()->getColor(), kWhite);
  g.h.toBackground();
  g.h.passTime(31 * 60);
  g.h.toForeground();
  EXPECT_EQ(g.table(), t);
  EXPECT_EQ(g.moneyOnDisk(), 506) << "two whole periods of 15 minutes";
  EXPECT_EQ(t->balanceItem()->displayedText(), "506$");
  EXPECT_EQ(t->countdownLabel()->getString(), "00:00");
  EXPECT_EQ(t->countdownLabel()->getColor(), kGreen);
  EXPECT_EQ(g.game.played("audio/coin.wav"), 1);
}

// A win, a loss and a push, each counted in the career record with the settled
// money; a game left unfinished counts nothing.
TEST(BlackJackTable, TheCareerRecordCountsEachSettledGame) {
  Game g(500, startsWith({1, 10, 10, 7}));
  ASSERT_TRUE(g.arranged && g.entered);
  blackJackScene* t = g.table();
  struct Round {
    std::vector<int> next;  // the deal after this one, arranged while this one shows
    bool stand;
    int won, lost, pushed;
  };
  const Round rounds[] = {{{10, 10, 6, 9}, false, 1, 0, 0},
                          {{10, 10, 8, 8}, true, 1, 1, 0},
                          {{10, 10, 6, 9}, true, 1, 1, 1}};
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.won + 10 * r.lost + 100 * r.pushed);
    ASSERT_TRUE(g.until(Phase::Betting, 5));
    ASSERT_TRUE(g.tapBet(5));
    if (r.stand) {
      ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
      ASSERT_TRUE(g.h.tap(t->standButton()));
    }
    ASSERT_TRUE(g.until(Phase::Result, 10));
    const eng::SavedSettings disk = g.h.saved();
    EXPECT_EQ(disk.getInt("statsBlackJackWon"), r.won);
    EXPECT_EQ(disk.getInt("statsBlackJackLost"), r.lost);
    EXPECT_EQ(disk.getInt("statsBlackJackPushed"), r.pushed);
    ASSERT_TRUE(arrangeNextDeal(*t, startsWith(r.next)));
  }
  ASSERT_TRUE(g.until(Phase::Betting, 5));
  ASSERT_TRUE(g.tapBet(5));
  ASSERT_TRUE(g.until(Phase::PlayerTurn, 4));
  ASSERT_TRUE(g.h.tap(t->closeButton()));
  g.game.finishTransition();
  const eng::SavedSettings disk = g.h.saved();
  EXPECT_EQ(disk.getInt("statsBlackJackWon") + disk.getInt("statsBlackJackLost") +
                disk.getInt("statsBlackJackPushed"),
            3);
  EXPECT_EQ(disk.getInt("money"), 505);
}
