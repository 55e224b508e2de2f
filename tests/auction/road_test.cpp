// Whole auctions on the harness, from the first gate to the reveal.
#include "tests/auction/Road.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/content/ContentTables.h"
#include "game/scenes/auction/AuctionState.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/auction/Draws.h"
#include "tests/game/GameSession.h"

using namespace auction_test;
namespace settingKeys = game::settingKeys;
using Phase = AuctionScene::Phase;

namespace {

// Four storages for a player who starts with 37$: storage 1 (visible value 20)
// goes for 30$ after one opponent bid, storage 2 to a bidder after the player's
// all-in 7$, storage 3 for the player's last 7$, storage 4 to nobody.
struct FourStorages {
  // The fixed picture numbers for each big item are looked up by worth, so the script keeps the
  // visible values 20, 0, 10 and 0 that the bidders' maximums below are drawn against.
  int big20 = firstBigWorth(20), big0a = firstBigWorth(0), big0b = firstBigWorth(0, 1),
      big10 = firstBigWorth(10);
  // Storage 1 carries the cases the reveal has to tell apart: a big item, a box with a special and
  // two items, and an empty box. Items 3 and 5 take places 1 and 2 of the box, and the reveal
  // shows them from the last place back, 5 before 3.
  std::vector<Thing> s1 = {big(big20), box(10, {3, 5}, 14), box(11, {})};
  std::vector<Thing> s2 = {big(big0a), box(10, {1})};
  std::vector<Thing> s3 = {box(12, {2}), big(big10)};
  std::vector<Thing> s4 = {big(big0b), box(13, {4})};

  // Every draw from the start up to storage 2's bidding.
  std::vector<uint32_t> untilStorageTwo() const {
    // The order of these appends is the order in which the auction asks for random numbers.
    // Storages 1 and 2 are both drawn before the storage count and before any bidder. A player
    // with 99$ or less is poor and has boxes that use other draws, so a starting balance above
    // that would put the whole script out of step.
    std::vector<uint32_t> d;
    append(d, storageDraws(s1, true));
    append(d, storageDraws(s2, true));
    d.push_back(1);                   // four storages
    // A bidder answers while the price is below his maximum, even if his answer goes past it: with
    // a maximum of 15 and a price of 10, bidder 1 bids 20. The player's 30 is then above all six
    // maximums, so no further answer is scheduled and no draw is scripted for it.
    append(d, maximumDraws(15, 20));  // bidder 1 goes to 15, the others to 10
    for (int i = 0; i < 5; ++i) append(d, maximumDraws(10, 20));
    d.push_back(0);                   // the player's first bid schedules an opponent bid in 3 s
    append(d, maximumDraws(200, 0));  // storage 2: one bidder to 200
    for (int i = 0; i < 5; ++i) append(d, maximumDraws(0, 0));
    d.push_back(4999);  // its first opponent bid after 8 s: the player bids first
    append(d, storageDraws(s3, true));
    return d;
  }
  // Carries on at the exact draw where untilStorageTwo() stops, so it has to be pushed after it.
  // It is needed only by tests that play past the player's bid on storage 2.
  std::vector<uint32_t> rest() const {
    std::vector<uint32_t> d;
    d.push_back(0);  // the player's 7$ schedules the bidder's answer
    // All six maximums are 5, below the player's 7$, so his bid on storage 3 schedules no answer.
    // That is why only the first opponent delay follows before storage 4's contents are drawn.
    for (int i = 0; i < 6; ++i) append(d, maximumDraws(5, 10));  // storage 3: nobody above 7
    d.push_back(4999);
    append(d, storageDraws(s4, true));
    // The first opponent delay is drawn even though no bidder can bid here, so the last 4999 has
    // to stay in the script.
    for (int i = 0; i < 6; ++i) append(d, maximumDraws(0, 0));  // storage 4: nobody bids
    d.push_back(4999);
    return d;
  }
};

// Storage 1, bought for 30$: the player bids 10, bidder 1 answers 20 after 3 s,
// the player bids 30 and the clock runs out.
void buyStorageOne(Road& road) {
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  ASSERT_TRUE(road.bet());
  EXPECT_EQ(playerBit, 10);
  EXPECT_TRUE(playerWinning);
  EXPECT_TRUE(road.auction()->priceLabel()->isVisible());
  EXPECT_EQ(road.auction()->priceLabel()->getString(), "10$");
  EXPECT_FALSE(road.auction()->betButton()->isVisible()) << "hidden while the player leads";
  ASSERT_GE(road.stepUntil([] { return playerBit == 20; }, 3.1), 0);
  Opponent* first = road.auction()->bidder(1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->getWinning());
  EXPECT_EQ(first->bidLabel()->getString(), "20$");
  EXPECT_FALSE(playerWinning);
  EXPECT_FALSE(road.auction()->priceLabel()->isVisible());
  road.h.advance(0.3);
  EXPECT_TRUE(first->standsShown()) << "the leader comes out";
  ASSERT_TRUE(road.bet());
  EXPECT_EQ(playerBit, 30);
  road.h.step();
  EXPECT_TRUE(first->standsRetracted() || first->getNumberOfRunningActions() > 0);
  // 9000 ms of clock are 9 s of frames.
  const int frames = road.stepUntil([&] { return road.auction()->phase() != Phase::Bidding; }, 10);
  EXPECT_NEAR(frames, 540, 2);
  EXPECT_EQ(road.played("audio/CASH1.WAV"), sound4 ? 1 : 0);
  ASSERT_TRUE(road.untilPhase(Phase::TrainMoving, 2));
  EXPECT_EQ(pinigu4, 7);
  EXPECT_EQ(road.h.saved().getInt("money"), 7);
  EXPECT_TRUE(road.h.saved().getBool(settingKeys::storageWon(1)));
  EXPECT_EQ(road.h.saved().getInt(settingKeys::storagePrice(1)), 30);
}

}  // namespace

// The whole road of FourStorages, from the first gate to leaving the reveal.
void playFourStorages(Road& road, const FourStorages& lots, size_t scripted) {
  AuctionScene* auction = road.auction();
  ASSERT_NE(auction, nullptr);
  EXPECT_EQ(bagazu, 4);
  EXPECT_EQ(dideliu_daiktu_garaze_vertes[1], 20);
  EXPECT_EQ(road.h.saved().getInt(settingKeys::storageBoxSpecial(1, 1)), 14);
  EXPECT_EQ(road.h.saved().getInt(settingKeys::storageBoxItem(1, 1, 2)), 5);
  EXPECT_EQ(road.h.saved().getInt(settingKeys::storageBigItemPicture(2, 1)), lots.big0a);
  EXPECT_TRUE(auction->isHalted()) << "behind the closed gate";

  buyStorageOne(road);
  if (::testing::Test::HasFatalFailure()) return;

  // Storage 2: the player's 7$ are all in; the bidder answers 17 and wins.
  ASSERT_TRUE(road.untilPhase(Phase::Bidding, 5));
  EXPECT_EQ(currentBag, 2);
  EXPECT_EQ(road.h.saved().getInt(settingKeys::storageTotalBoxes(3)), 1)
      << "storage 3 was generated";
  ASSERT_TRUE(road.bet());
  EXPECT_EQ(playerBit, 7);
  ASSERT_GE(road.stepUntil([] { return playerBit == 17; }, 3.1), 0);
  EXPECT_TRUE(road.auction()->betButton()->isVisible());
  EXPECT_FALSE(road.auction()->betButton()->isEnabled()) << "the price is above the money";
  ASSERT_TRUE(road.untilPhase(Phase::TrainMoving, 11));
  EXPECT_FALSE(road.h.saved().getBool(settingKeys::storageWon(2)));
  EXPECT_EQ(road.played("audio/Wood_Hit.wav"), 1);

  // Storage 3: bought with the last 7$.
  ASSERT_TRUE(road.untilPhase(Phase::Bidding, 5));
  EXPECT_EQ(currentBag, 3);
  ASSERT_TRUE(road.bet());
  EXPECT_EQ(playerBit, 7);
  ASSERT_TRUE(road.untilPhase(Phase::TrainMoving, 11));
  EXPECT_EQ(pinigu4, 0);
  EXPECT_EQ(road.h.saved().getInt("money"), 0);
  EXPECT_TRUE(road.h.saved().getBool(settingKeys::storageWon(3)));
  EXPECT_EQ(road.h.saved().getInt(settingKeys::storagePrice(3)), 7);
  EXPECT_EQ(road.h.saved().getInt(settingKeys::kTotalBagsBought), 6);

  // Storage 4 starts with the bet disabled, until money regenerates.
  ASSERT_TRUE(road.untilPhase(Phase::Bidding, 5));
  EXPECT_EQ(currentBag, 4);
  EXPECT_FALSE(road.auction()->betButton()->isEnabled());
  millis4 = 57000;  // three seconds short of the next 3$
  ASSERT_GE(road.stepUntil([] { return pinigu4 == 3; }, 3.5), 0);
  EXPECT_EQ(road.h.saved().getInt("money"), 3);
  EXPECT_TRUE(road.auction()->betButton()->isEnabled());
  EXPECT_EQ(road.h.random().pending(), 0u);
  EXPECT_EQ(road.h.random().drawn(), scripted) << "every draw in the order of the rules";

  // Nobody bids on storage 4; then the reveal.
  ASSERT_GE(road.stepUntil([&] { return road.reveal() != nullptr; }, 15), 0);
  EXPECT_FALSE(road.h.saved().getBool(settingKeys::storageWon(4)));
  EXPECT_EQ(road.played("audio/CASH1.WAV"), 2);
  EXPECT_EQ(road.played("audio/Wood_Hit.wav"), 2);
  road.h.advance(0.5);
  ItemsScene* reveal = road.reveal();
  ASSERT_NE(reveal, nullptr);
  const int startMoney = road.h.saved().getInt("money");
  EXPECT_EQ(startMoney, 3);

  // Storage 1: big item, then box 10 (special 14, items 5 and 3), then box 11 (empty);
  // storage 3: its big item, then box 12 (item 2).
  struct Entry {
    int tag;  // entry picture tag, 0 for an empty box
    int value;
    int storage;
  };
  const Entry expected[] = {
      {20000 + lots.big20, 20, 1}, {14, 0, 1}, {5, vertes[5], 1},
      {3, vertes[3], 1},           {0, 0, 1},  {20000 + lots.big10, 10, 3},
      {2, vertes[2], 3},
  };
  int money = startMoney;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Entry& e = expected[i];
    if (i > 0) {
      ASSERT_GE(road.stepUntil(
                    [&] {
                      return road.h.isShown(reveal->nextButton()) && reveal->menu()->isEnabled() &&
                             !reveal->isGateBusy();
                    },
                    8),
                0);
      ASSERT_TRUE(road.h.tap(reveal->nextButton())) << i;
    }
    if (i == 0 || e.storage != expected[i - 1].storage) {
      // A gate opens first (and before, for storage 3, the gate closes).
      ASSERT_GE(road.stepUntil([&] { return !reveal->isGateBusy(); }, 8), 0);
    }
    road.h.advance(0.7);
    money += e.value;
    EXPECT_EQ(currentStorage, e.storage) << i;
    EXPECT_EQ(road.h.saved().getInt("money"), money) << "entry " << i;
    if (e.tag) {
      ASSERT_NE(reveal->entryPicture(), nullptr) << i;
      EXPECT_EQ(reveal->entryPicture()->getTag(), e.tag) << i;
    } else {
      EXPECT_EQ(reveal->descriptionLabel()->getString(), "empty baggage");
      EXPECT_EQ(reveal->itemValueLabel()->getString(), "0$");
    }
    if (i == 1) {
      EXPECT_EQ(reveal->descriptionLabel()->getString(), "special item");
      EXPECT_EQ(road.h.saved().getInt("tier14"), 1);
      EXPECT_EQ(road.h.saved().getInt("moneyTier"), 1) << "a complete row raises the tier";
      EXPECT_EQ(road.played("audio/chorus.wav"), 1);
    }
  }
  EXPECT_EQ(totalCost, 37);
  EXPECT_EQ(totalValue, money - startMoney);

  // The totals, then leaving ends the auction.
  ASSERT_GE(road.stepUntil([&] { return reveal->menu()->isEnabled(); }, 2), 0);
  ASSERT_TRUE(road.h.tap(reveal->nextButton()));
  road.h.advance(0.7);
  EXPECT_EQ(reveal->descriptionLabel()->getString(), "total cost: 37$");
  char totals[64];
  std::snprintf(totals, sizeof totals, "total value: %i$", money - startMoney);
  EXPECT_EQ(reveal->subDescriptionLabel()->getString(), totals);
  std::snprintf(totals, sizeof totals, "+%i$", money - startMoney - 37);
  EXPECT_EQ(reveal->itemValueLabel()->getString(), totals);
  EXPECT_TRUE(road.h.isShown(reveal->closeButton()));
  road.bridge().clear();
  const int64_t now = road.h.clock().nowSeconds();
  ASSERT_TRUE(road.h.tap(reveal->closeButton()));
  EXPECT_EQ(road.h.saved().getInt("lastAuction"), static_cast<int32_t>(now));
  EXPECT_EQ(road.h.saved().getInt("lastAuctionDay"), road.h.clock().dayOfYear());
  EXPECT_EQ(road.bridge().count("showLocalNotification"), 1u);
}

TEST(Road, FourStoragesThenTheRevealOfTheTwoBought) {
  FourStorages lots;
  Road road({{"money", 37}, {"tier11", 1}, {"tier12", 1}, {"tier13", 1}, {"totalBagsBought", 4}});
  for (uint32_t d : lots.untilStorageTwo()) road.h.random().push(d);
  for (uint32_t d : lots.rest()) road.h.random().push(d);
  // Read after both halves are pushed and before the start, since starting the auction already
  // uses up draws.
  const size_t scripted = road.h.random().pending();
  road.startAuction();
  playFourStorages(road, lots, scripted);
}

TEST(Road, FromTheMainMenuToTheMainMenu) {
  FourStorages lots;
  game::testing::GameSession game;
  game.install(
      {{"money", 37}, {"tier11", 1}, {"tier12", 1}, {"tier13", 1}, {"totalBagsBought", 4}});
  game.launch();
  ASSERT_NE(game.mainMenu(), nullptr);
  EXPECT_EQ(game.countdownText(), "00:00");
  // The script goes in after the launch, right before entering, so its first number is meant for
  // the auction and not for anything on the way to the main menu.
  for (uint32_t d : lots.untilStorageTwo()) game.h.random().push(d);
  for (uint32_t d : lots.rest()) game.h.random().push(d);
  const size_t scripted = game.h.random().pending();
  game.mainMenu()->enterAuction(nullptr);
  game.finishTransition();
  Road road(game.h, game.bridge());
  ASSERT_NE(road.auction(), nullptr) << "the countdown shows 00:00: in we go";
  playFourStorages(road, lots, scripted);
  if (HasFatalFailure()) return;
  ASSERT_NE(game.mainMenu(), nullptr) << "the main menu fades in";
  EXPECT_EQ(game.countdownText(), "10:00");
  game.finishTransition();
  game.h.advance(1);
  // The transition takes part of the time, so only the first four characters are compared:
  // anything from 09:50 to 09:59 will do.
  EXPECT_EQ(game.countdownText().substr(0, 4), "09:5") << "counting down";
  EXPECT_EQ(game.countdownColour(), (eng::Color3B{0, 0, 0}));
  EXPECT_EQ(game.h.saved().getInt("moneyTier"), 1);
}

namespace {
// The auction of FourStorages scripted up to storage 2's bidding.
void startFourStorages(Road& road, const FourStorages& lots) {
  // The second half of the script is left out, so tests that start here must not count on fixed
  // draws once the player has bid on storage 2.
  for (uint32_t d : lots.untilStorageTwo()) road.h.random().push(d);
  road.startAuction();
}
}  // namespace

TEST(Road, LeavingThroughThePauseMenuDuringStorageTwo) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  buyStorageOne(road);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(road.untilPhase(Phase::Bidding, 5));
  ASSERT_TRUE(road.bet());  // storage 2 was on the block with the player leading
  road.auction()->pause(nullptr);
  ASSERT_NE(road.auction()->getChildByTag(AuctionScene::kPauseTag), nullptr);
  EXPECT_TRUE(road.auction()->isHalted());
  ASSERT_TRUE(road.h.tapText("exit auction"));
  ASSERT_GE(road.stepUntil([&] { return road.reveal() != nullptr; }, 2), 0);
  const eng::SavedSettings store = road.h.saved();
  EXPECT_TRUE(store.getBool(settingKeys::storageWon(1)));
  for (int n = 2; n <= 4; ++n) EXPECT_FALSE(store.getBool(settingKeys::storageWon(n))) << n;
  EXPECT_EQ(store.getInt("money"), 7) << "the storage on the block is not paid";
  road.h.advance(0.5);
  ItemsScene* reveal = road.reveal();
  ASSERT_NE(reveal, nullptr);
  EXPECT_EQ(reveal->entries().size(), 5u)
      << "storage 1: a big item, a special, two items, an empty box";
  for (const auto& entry : reveal->entries()) EXPECT_EQ(entry->getStorage(), 1);
}

// Knocked down to the player, then left at once, by the panel's item or by the
// back key, before the train moves: the storage is still paid for and recorded.
// Left late in the knock-down too, when the train is due while the game is
// leaving: it is paid once all the same.
TEST(Road, AStorageKnockedDownToThePlayerIsSoldWhenLeavingBeforeTheTrain) {
  struct Case {
    double after;  // seconds from the knock-down
    bool byBackKey;
  };
  for (const auto [after, byBackKey] :
       {Case{0.5, false}, Case{0.5, true}, Case{1.1, false}, Case{1.1, true}, Case{1.3, false}}) {
    SCOPED_TRACE(std::string(byBackKey ? "back key" : "exit auction") + " after " +
                 std::to_string(after) + " s");
    FourStorages lots;
    Road road({{"money", 37}, {"totalBagsBought", 4}});
    startFourStorages(road, lots);
    ASSERT_TRUE(road.untilPhase(Phase::Bidding));
    ASSERT_TRUE(road.bet());
    ASSERT_GE(road.stepUntil([] { return playerBit == 20; }, 3.1), 0);
    ASSERT_TRUE(road.bet());
    ASSERT_TRUE(road.untilPhase(Phase::KnockedDown, 10));
    road.h.advance(after);
    ASSERT_EQ(road.auction()->phase(), Phase::KnockedDown);
    road.h.pressBack();
    ASSERT_TRUE(road.auction()->isPaused());
    if (byBackKey) {
      road.h.pressBack();
    } else {
      ASSERT_TRUE(road.h.tapText("exit auction"));
    }
    ASSERT_GE(road.stepUntil([&] { return road.reveal() != nullptr; }, 2), 0);
    const eng::SavedSettings saved = road.h.saved();
    EXPECT_TRUE(saved.getBool(settingKeys::storageWon(1)));
    EXPECT_EQ(saved.getInt(settingKeys::storagePrice(1)), 30);
    EXPECT_EQ(saved.getInt("money"), 7);
    EXPECT_EQ(saved.getInt(settingKeys::kTotalBagsBought), 5);
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(saved.getBool(settingKeys::storageWon(n))) << n;
    road.h.advance(0.5);
    ASSERT_NE(road.reveal(), nullptr);
    EXPECT_EQ(road.reveal()->entries().size(), 5u) << "storage 1 is opened";
    EXPECT_EQ(road.h.saved().getInt("money"), 7) << "paid once";
    EXPECT_EQ(road.h.saved().getInt(settingKeys::kTotalBagsBought), 5);
  }
}

TEST(Road, ContinueDuringTheKnockDownDoesNotSellTwice) {
  FourStorages lots;
  Road road({{"money", 37}, {"totalBagsBought", 999}});
  startFourStorages(road, lots);
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  ASSERT_TRUE(road.bet());
  ASSERT_GE(road.stepUntil([] { return playerBit == 20; }, 3.1), 0);
  ASSERT_TRUE(road.bet());
  ASSERT_TRUE(road.untilPhase(Phase::KnockedDown, 10));
  // Pause and continue at once, and again while the train moves.
  road.h.pressBack();
  ASSERT_TRUE(road.auction()->isPaused());
  ASSERT_TRUE(road.h.tapText("continue"));
  EXPECT_TRUE(road.auction()->isHalted()) << "halted until the next gate has opened";
  ASSERT_TRUE(road.untilPhase(Phase::TrainMoving, 2));
  road.h.pressBack();
  ASSERT_TRUE(road.h.tapText("continue"));
  EXPECT_TRUE(road.auction()->isHalted());
  ASSERT_TRUE(road.untilPhase(Phase::Bidding, 5));
  EXPECT_EQ(currentBag, 2);
  EXPECT_EQ(pinigu4, 7) << "paid once";
  EXPECT_EQ(road.h.saved().getInt("money"), 7);
  EXPECT_EQ(road.h.saved().getInt(settingKeys::kTotalBagsBought), 1000);
  EXPECT_EQ(road.played("audio/CASH1.WAV"), 1);
  EXPECT_GT(biddingTime, 8900) << "a fresh clock";
}

TEST(Road, PausedWhileTheGateOpensTheBiddingWaitsForContinue) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  // After 0.3 s the gate is still opening. It goes on opening under the pause panel and the phase
  // reaches Bidding, but the clock and the chant have to wait for "continue".
  road.h.advance(0.3);
  road.h.pressBack();
  ASSERT_TRUE(road.auction()->isPaused());
  road.h.advance(3);
  EXPECT_EQ(road.auction()->phase(), Phase::Bidding);
  EXPECT_TRUE(road.auction()->isHalted());
  EXPECT_EQ(biddingTime, 9000);
  EXPECT_EQ(road.played("audio/auctioneer.mp3"), 0) << "no chant behind the pause panel";
  ASSERT_TRUE(road.h.tapText("continue"));
  EXPECT_FALSE(road.auction()->isHalted());
  EXPECT_EQ(road.played("audio/auctioneer.mp3"), 1);
  road.h.advance(1);
  EXPECT_LT(biddingTime, 9000);
}

TEST(Road, BackKeyClosesTheWalletThenPausesThenLeaves) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  AuctionScene* auction = road.auction();
  // The wallet turns the menu off without halting the auction, so the clock runs on behind it.
  // Each press of the back key undoes or opens one layer: wallet, then pause, then leaving.
  auction->describeWalletCallback(nullptr);
  ASSERT_NE(auction->getChildByTag(AuctionScene::kWalletDialogTag), nullptr);
  EXPECT_FALSE(auction->menu()->isEnabled());
  EXPECT_FALSE(auction->isHalted()) << "the wallet dialog does not stop the bidding";
  road.h.pressBack();
  EXPECT_EQ(auction->getChildByTag(AuctionScene::kWalletDialogTag), nullptr);
  EXPECT_TRUE(auction->menu()->isEnabled());
  road.h.pressBack();
  ASSERT_NE(auction->getChildByTag(AuctionScene::kPauseTag), nullptr);
  EXPECT_TRUE(auction->isHalted());
  road.h.pressBack();
  EXPECT_EQ(auction->phase(), Phase::Leaving);
  ASSERT_GE(road.stepUntil([&] { return road.reveal() != nullptr; }, 2), 0);
}

// The wallet open, away to the background and back: the back key closes the
// wallet and leaves the menu off under the pause panel, as its "close" does.
TEST(Road, BackKeyClosingTheWalletUnderThePausePanelLeavesTheMenuOff) {
  FourStorages lots;
  game::testing::GameSession game;
  game.install({{"money", 37}});
  game.launch();
  for (uint32_t d : lots.untilStorageTwo()) game.h.random().push(d);
  game.mainMenu()->enterAuction(nullptr);
  game.finishTransition();
  Road road(game.h, game.bridge());
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  AuctionScene* auction = road.auction();
  ASSERT_TRUE(game.h.tap(auction->walletButton()));
  ASSERT_NE(auction->getChildByTag(AuctionScene::kWalletDialogTag), nullptr);
  game.h.toBackground();
  game.h.toForeground();
  // Coming back from the background puts up the pause panel while the wallet is still open, so
  // both are there when the back key is pressed, and the wallet goes first.
  ASSERT_TRUE(auction->isPaused());
  game.h.pressBack();
  EXPECT_EQ(auction->getChildByTag(AuctionScene::kWalletDialogTag), nullptr);
  EXPECT_NE(auction->getChildByTag(AuctionScene::kPauseTag), nullptr);
  EXPECT_FALSE(auction->menu()->isEnabled()) << "no bet under the pause panel";
  ASSERT_TRUE(game.h.tapText("continue"));
  EXPECT_TRUE(auction->menu()->isEnabled());
}

TEST(Road, SoundOffPlaysNothingButTheAuctionRunsTheSame) {
  FourStorages lots;
  Road road({{"money", 37}}, {{"sound", false}});
  startFourStorages(road, lots);
  buyStorageOne(road);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(road.untilPhase(Phase::Bidding, 5));
  EXPECT_EQ(road.played(), 0);
}

TEST(Road, SoundToggleInThePausePanel) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  road.auction()->pause(nullptr);
  road.auction()->soundOnOff(nullptr);
  // The default handed to getBool is the opposite of the expected value, here and below, so a
  // setting that was never saved fails the check.
  EXPECT_FALSE(road.h.saved().getBool("sound", true));
  EXPECT_FALSE(sound4);
  road.auction()->soundOnOff(nullptr);
  EXPECT_TRUE(road.h.saved().getBool("sound", false));
}

TEST(Road, TheBoughtCountStopsAtAThousand) {
  FourStorages lots;
  Road road({{"money", 37}, {"totalBagsBought", 1000}});
  startFourStorages(road, lots);
  buyStorageOne(road);
  if (HasFatalFailure()) return;
  EXPECT_EQ(road.h.saved().getInt(settingKeys::kTotalBagsBought), 1000);
  EXPECT_EQ(totalBagsBought, 1000);
}

TEST(Road, AnOpponentBiddingAllThePlayersMoneyLeavesNothingToBid) {
  // Bidder 1 answers the player's 10$ with 20$: with 20$ the player cannot go
  // higher, with 21$ the player can.
  for (const int32_t money : {20, 21}) {
    SCOPED_TRACE(money);
    FourStorages lots;
    Road road({{"money", money}});
    startFourStorages(road, lots);
    ASSERT_TRUE(road.untilPhase(Phase::Bidding));
    ASSERT_TRUE(road.bet());
    ASSERT_GE(road.stepUntil([] { return playerBit == 20; }, 3.1), 0);
    EXPECT_FALSE(playerWinning);
    EXPECT_TRUE(road.auction()->betButton()->isVisible());
    EXPECT_EQ(road.auction()->betButton()->isEnabled(), money > 20);
  }
}

TEST(Road, NoMoneyNoBet) {
  FourStorages lots;
  Road road({{"money", 0}});
  startFourStorages(road, lots);
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  EXPECT_FALSE(road.auction()->betButton()->isEnabled());
  // The result of this bet is not asserted, as it is meant to have no effect: price and leader
  // must stay as they were.
  road.bet();
  EXPECT_EQ(playerBit, 0);
  EXPECT_FALSE(playerWinning);
}

TEST(Road, TheTrainTakesTheSoldStorageAwayAndBringsTheNext) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  AuctionScene* auction = road.auction();
  // The right edge of the screen: a waiting storage has its gate beyond W, and the one on the
  // block has it at W / 2. When the train stops, the sold storage's gate is gone and the next but
  // one has taken the waiting place.
  const float W = eng::Director::instance().visibleSize().width;
  // Storage 1 and 2: background, interior and gate each, and what stands inside.
  EXPECT_EQ(auction->travellingSprites().size(), 3u + 3 + 3u + 2);
  for (const auto& sprite : auction->travellingSprites()) EXPECT_GE(sprite->getPositionX(), 0);
  ASSERT_NE(auction->gate(2), nullptr);
  EXPECT_GT(auction->gate(2)->getPositionX(), W);
  buyStorageOne(road);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(road.untilPhase(Phase::GateOpening, 3));
  EXPECT_EQ(auction->gate(1), nullptr);
  ASSERT_NE(auction->gate(2), nullptr);
  EXPECT_FLOAT_EQ(auction->gate(2)->getPositionX(), W / 2);
  ASSERT_NE(auction->gate(3), nullptr);
  EXPECT_GT(auction->gate(3)->getPositionX(), W);
  EXPECT_EQ(auction->travellingSprites().size(), 3u + 2 + 3u + 2) << "storages 2 and 3";
  // Storage 3's pictures arrive one a frame while it waits off screen.
  road.h.step(4);
  for (const auto& node : auction->travellingSprites()) {
    const auto* sprite = dynamic_cast<const eng::Sprite*>(node.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->picture().empty());
    EXPECT_GT(sprite->getContentSize().width, 0);
  }
}

TEST(Road, AwayInTheBackgroundTheAuctionWaitsBehindItsPausePanel) {
  FourStorages lots;
  game::testing::GameSession game;
  game.install({{"money", 37}});
  game.launch();
  for (uint32_t d : lots.untilStorageTwo()) game.h.random().push(d);
  game.mainMenu()->enterAuction(nullptr);
  game.finishTransition();
  Road road(game.h, game.bridge());
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  ASSERT_TRUE(road.bet());
  const int clock = biddingTime;
  game.h.toBackground();
  game.h.passTime(3600);
  game.h.toForeground();
  // Twelve seconds are more than the whole 9 s clock, so a clock still running behind the panel
  // would have ended the bidding by now.
  game.h.advance(12);
  ASSERT_NE(road.auction(), nullptr);
  EXPECT_TRUE(road.auction()->isPaused());
  EXPECT_EQ(biddingTime, clock) << "the clock stood still";
  // 3600 s hold four periods of 900 s at 3$ each, so 37 + 12 = 49$.
  EXPECT_EQ(pinigu4, 37 + 3 * 4) << "an hour away: four offline periods of 15 minutes";
  EXPECT_EQ(game.storedMoney(), 37 + 3 * 4);
  ASSERT_TRUE(road.h.tapText("continue"));
  EXPECT_FALSE(road.auction()->isHalted());
  road.h.advance(1);
  EXPECT_LT(biddingTime, clock);
}

TEST(Road, OneSecondIntoTheClockTheBiddersStandWhereTheyBelong) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  ASSERT_TRUE(road.bet());
  ASSERT_GE(road.stepUntil([] { return playerBit == 20; }, 3.1), 0);
  road.h.advance(0.3);
  const float W = eng::Director::instance().visibleSize().width;
  Opponent* leader = road.auction()->bidder(1);
  Opponent* other = road.auction()->bidder(3);
  ASSERT_TRUE(leader->getWinning());
  // Knocked out of place: the leader back at its edge, another bidder out.
  leader->setPositionX(leader->retractedX(W));
  // The leader is given a wrong place and a wrong label, and another bidder is put out on show.
  // All of this has to be set right when the clock passes 8000 ms.
  leader->setLabelText(0);
  other->setPositionX(other->shownX(W));
  // The answer of 20$ put the clock back to 9000, so about 8700 is left after 0.3 s. If it were
  // already below 8000, the moment under test would have gone by.
  ASSERT_GT(biddingTime, 8000);
  ASSERT_GE(road.stepUntil([] { return biddingTime <= 8000; }, 1), 0);
  road.h.advance(0.3);
  EXPECT_TRUE(leader->standsShown());
  EXPECT_EQ(leader->bidLabel()->getString(), "20$");
  EXPECT_TRUE(other->standsRetracted());
}

TEST(Road, TheBalanceStandsJustRightOfTheWalletAtItsHeight) {
  Road road({{"money", 10810}});
  const float H = eng::Director::instance().visibleSize().height;
  struct Screen {
    const char* name;
    // Opens the screen and hands back its wallet button and balance label. The nodes are fetched
    // only after the start, since they belong to the scene just opened.
    std::function<std::pair<eng::Node*, eng::Node*>()> open;
  };
  const Screen screens[] = {
      {"auction",
       [&] {
         road.startAuction();
         return std::pair<eng::Node*, eng::Node*>{road.auction()->walletButton(),
                                                  road.auction()->moneyLabel()};
       }},
      {"reveal",
       [&] {
         road.startReveal();
         return std::pair<eng::Node*, eng::Node*>{road.reveal()->walletButton(),
                                                  road.reveal()->moneyLabel()};
       }},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    const auto [wallet, balance] = screen.open();
    ASSERT_NE(wallet, nullptr);
    ASSERT_NE(balance, nullptr);
    const eng::Rect icon = wallet->getBoundingBox(), text = balance->getBoundingBox();
    // The text may overlap the icon by half a unit at most, and the gap has to stay below H / 36,
    // half the text's own height of H / 18.
    EXPECT_GE(text.minX(), icon.maxX() - 0.5f);
    EXPECT_LT(text.minX() - icon.maxX(), H / 36);
    EXPECT_NEAR(text.size.height, H / 18, 1.0f);
  }
}

// The bet button stays whole on screen and clear of the wallet, the balance and
// the pause button, on a tablet and on 16:9 and 20:9 phones.
TEST(Road, TheBetButtonStaysInsideTheScreenAndClearOfTheTopButtons) {
  for (const eng::Size frame :
       {eng::Size{2048, 1536}, eng::Size{1920, 1080}, eng::Size{2400, 1080}}) {
    // Packs both sides into one number for the failure message: 1920 by 1080 gives 1921080.
    SCOPED_TRACE(frame.width * 1000 + frame.height);
    eng::Harness::Options options;
    options.frameSize = frame;
    Road road(options, {{"money", 10810}});
    road.startAuction();
    AuctionScene* auction = road.auction();
    ASSERT_NE(auction, nullptr);
    const eng::Size visible = eng::Director::instance().visibleSize();
    const eng::Rect bet = auction->betButton()->getBoundingBox();
    EXPECT_GE(bet.minX(), 0);
    EXPECT_GE(bet.minY(), 0);
    EXPECT_LE(bet.maxX(), visible.width);
    EXPECT_LE(bet.maxY(), visible.height);
    // The casts give the three different node types one common type, which the braced list of the
    // loop needs.
    for (const eng::Node* other : {static_cast<const eng::Node*>(auction->walletButton()),
                                   static_cast<const eng::Node*>(auction->moneyLabel()),
                                   static_cast<const eng::Node*>(auction->pauseButton())}) {
      ASSERT_NE(other, nullptr);
      EXPECT_FALSE(bet.intersectsRect(other->getBoundingBox()));
    }
  }
}

TEST(Road, TheCareerRecordCountsTheAuctionItsTwoPurchasesAndTheirReveal) {
  FourStorages lots;
  Road road({{"money", 37}, {"tier11", 1}, {"tier12", 1}, {"tier13", 1}, {"totalBagsBought", 4}});
  for (uint32_t d : lots.untilStorageTwo()) road.h.random().push(d);
  for (uint32_t d : lots.rest()) road.h.random().push(d);
  const size_t scripted = road.h.random().pending();
  road.startAuction();
  // The default of -1 tells a missing entry from a stored 0. The auction is counted at its start,
  // so leaving early does not take it back.
  EXPECT_EQ(road.h.saved().getInt("statsAuctions", -1), 1)
      << "saved with the auction's fresh lot record";
  playFourStorages(road, lots, scripted);
  if (HasFatalFailure()) return;

  // The finds in the order the reveal shows them: the best is the first of the
  // highest value.
  struct Find {
    int value, picture;
    bool big;
  };
  // The special and the empty box are left out because they bring no money and so can neither add
  // to the total nor be the best find.
  const Find finds[] = {{20, lots.big20, true},
                        {vertes[5], 5, false},
                        {vertes[3], 3, false},
                        {10, lots.big10, true},
                        {vertes[2], 2, false}};
  Find best{0, 0, false};
  int found = 0;
  for (const Find& f : finds) {
    found += f.value;
    // The strict comparison keeps the earlier of two equal finds, so the order of the list
    // matters.
    if (f.value > best.value) best = f;
  }
  const eng::SavedSettings disk = road.h.saved();
  EXPECT_EQ(disk.getInt("statsAuctions", -1), 1);
  EXPECT_EQ(disk.getInt("statsStoragesBought", -1), 2);
  EXPECT_EQ(disk.getInt("statsTotalPaid", -1), 37);
  EXPECT_EQ(disk.getInt("statsTotalFound", -1), found);
  EXPECT_EQ(found, totalValue) << "the record agrees with the reveal's own total";
  EXPECT_EQ(disk.getInt("statsBestFindValue", -1), best.value);
  EXPECT_EQ(disk.getInt("statsBestFindPicture", -1), best.picture);
  // The default is the opposite of the expected value, so the check passes only if the flag was
  // really saved.
  EXPECT_EQ(disk.getBool("statsBestFindBig", !best.big), best.big);
  EXPECT_EQ(disk.getInt("statsSpecials", -1), 1);
  EXPECT_EQ(disk.getInt("totalBagsBought", -1), 6);
}

// While the player holds the last bid the price says it is theirs; a storage
// knocked down to them is stamped as theirs with the word that it is opened at
// the end, and the stamp leaves with it. A storage lost gets no stamp.
TEST(Road, TheStorageWonIsStampedAndThePlayersLeadIsShown) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  for (uint32_t d : lots.rest()) road.h.random().push(d);
  AuctionScene* auction = road.auction();
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  EXPECT_FALSE(road.h.isShown(auction->leadCaption()));
  ASSERT_TRUE(road.bet());
  ASSERT_TRUE(road.h.isShown(auction->leadCaption()));
  EXPECT_TRUE(road.h.findText("your bid") != nullptr);
  // Just under the price, not on it.
  EXPECT_LE(auction->leadCaption()->getPositionY(), auction->priceLabel()->getBoundingBox().minY());
  ASSERT_GE(road.stepUntil([] { return playerBit == 20; }, 3.1), 0);
  EXPECT_FALSE(road.h.isShown(auction->leadCaption())) << "a bidder leads";
  ASSERT_TRUE(road.bet());
  EXPECT_TRUE(road.h.isShown(auction->leadCaption()));
  EXPECT_EQ(auction->soldStamp(), nullptr);

  ASSERT_TRUE(road.untilPhase(Phase::KnockedDown, 10));
  road.h.step();
  eng::Node* stamp = auction->soldStamp();
  ASSERT_NE(stamp, nullptr);
  EXPECT_TRUE(road.h.isShown(stamp));
  for (const char* text : {"SOLD TO YOU", "opened when the auction ends"}) {
    eng::Node* label = road.h.findText(text);
    ASSERT_NE(label, nullptr) << text;
    EXPECT_EQ(label->getParent(), stamp) << text;
  }
  ASSERT_TRUE(road.untilPhase(Phase::TrainMoving, 2));
  EXPECT_TRUE(road.h.saved().getBool(settingKeys::storageWon(1)));
  ASSERT_TRUE(road.untilPhase(Phase::GateOpening, 3));
  EXPECT_EQ(auction->soldStamp(), nullptr) << "gone with storage 1";
  EXPECT_FALSE(road.h.isShown(auction->leadCaption()));

  // Storage 2 goes to the bidder who answers the player's 7$.
  ASSERT_TRUE(road.untilPhase(Phase::Bidding, 5));
  ASSERT_TRUE(road.bet());
  ASSERT_GE(road.stepUntil([] { return playerBit == 17; }, 3.1), 0);
  ASSERT_TRUE(road.untilPhase(Phase::KnockedDown, 11));
  road.h.step();
  EXPECT_EQ(auction->soldStamp(), nullptr);
  EXPECT_EQ(road.h.findText("SOLD TO YOU"), nullptr);
}

// A bid lets the chant die away over 25 ms instead of cutting it, and the
// chant and the shouts are those of the player's language, English where the
// language has none of its own.
TEST(Road, TheChantFadesAtEachBidInThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* folder;
  };
  for (const Case& c : {Case{"en", ""}, Case{"de", "de/"}, Case{"ja", "jp/"}}) {
    SCOPED_TRACE(c.language);
    FourStorages lots;
    eng::Harness::Options options;
    options.language = c.language;
    Road road(options, {{"money", 37}});
    startFourStorages(road, lots);
    ASSERT_TRUE(road.untilPhase(Phase::Bidding));
    const std::string chant = std::string(c.folder) + "audio/auctioneer.mp3";
    ASSERT_EQ(road.played(chant), 1);
    const int firstChant = auctioneerSoundId;
    road.h.audio().clear();
    ASSERT_TRUE(road.bet());
    using Kind = eng::RecordingAudio::Kind;
    const auto& bid = road.h.audio().events();
    ASSERT_EQ(bid.size(), 3u);
    EXPECT_EQ(bid[0].kind, Kind::FadeOutEffect);
    EXPECT_EQ(bid[0].handle, firstChant);
    EXPECT_EQ(bid[0].milliseconds, 25);
    EXPECT_EQ(bid[1].file, "audio/CLICK18C.WAV");
    EXPECT_EQ(bid[2].file, chant);
    EXPECT_EQ(bid[2].handle, auctioneerSoundId);
    // Bidder 1 answers three seconds later, over a chant faded the same way.
    const int secondChant = auctioneerSoundId;
    road.h.audio().clear();
    ASSERT_GE(road.stepUntil([] { return playerBit == 20; }, 3.1), 0);
    const auto& answer = road.h.audio().events();
    ASSERT_EQ(answer.size(), 3u);
    EXPECT_EQ(answer[0].kind, Kind::FadeOutEffect);
    EXPECT_EQ(answer[0].handle, secondChant);
    EXPECT_EQ(answer[1].file, chant);
    EXPECT_EQ(answer[2].file, std::string(c.folder) + "audio/HEY_1.WAV");
  }
}

// Space (or a pad's A) bids as the bet button does, only while the button is
// there to press; P (or Start) pauses as the pause button does.
TEST(Road, SpaceBidsAndPPausesOnlyWhereTheirButtonsWork) {
  FourStorages lots;
  Road road({{"money", 37}});
  startFourStorages(road, lots);
  road.h.pressKey(eng::keys::kSpace);  // the gate is still opening: no bid
  EXPECT_FALSE(playerWinning);
  ASSERT_TRUE(road.untilPhase(Phase::Bidding));
  road.h.pressKey(eng::keys::kSpace);
  EXPECT_TRUE(playerWinning);
  EXPECT_EQ(playerBit, 10);
  EXPECT_FALSE(road.auction()->betButton()->isVisible());
  road.h.pressKey(eng::keys::kPadA);  // holding the last bid, the button is hidden
  EXPECT_EQ(playerBit, 10);
  road.h.pressKey(eng::keys::of('p'));
  ASSERT_TRUE(road.auction()->isPaused());
  EXPECT_EQ(road.h.focused(), nullptr) << "a shortcut shows no focus";
  // Paused, the keys are the panel's: Start shows the focus on its first item,
  // the sound switch, and A presses the item the D-pad moved it to.
  road.h.pressKey(eng::keys::kPadStart);
  EXPECT_TRUE(road.auction()->isPaused());
  ASSERT_NE(road.h.focused(), nullptr);
  EXPECT_EQ(road.h.focused()->typeName(), "MenuItemToggle");
  road.h.pressKey(eng::keys::kPadDown);  // "exit auction"
  road.h.pressKey(eng::keys::kPadDown);  // "continue"
  EXPECT_EQ(road.h.focused()->displayedText(), "continue");
  road.h.pressKey(eng::keys::kPadA);
  EXPECT_FALSE(road.auction()->isPaused());
  EXPECT_EQ(playerBit, 10);
}
