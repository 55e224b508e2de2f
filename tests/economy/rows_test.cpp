// Each scene's wallet and countdown rows at work on the real store, clock and
// audio seams, without building the scenes themselves.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/testing/Harness.h"
#include "game/app/Keys.h"
#include "game/economy/Countdown.h"
#include "game/economy/Wallet.h"
#include "game/platform/HostBridge.h"
#include "game/ui/CountdownView.h"
#include "game/ui/WalletView.h"

using game::SceneId;
using namespace game::economy;

namespace {

// Each test gets a fresh Harness, a store holding the first-run defaults at the harness clock's
// time, and a recording host bridge. The bridge is installed outside the harness, so TearDown
// takes it out again before the next test.
class Rows : public ::testing::Test {
 protected:
  void SetUp() override {
    game::settingKeys::writeFirstRunDefaultsIfFresh(h.store(), h.clock().nowSeconds());
    auto bridge = std::make_unique<game::RecordingBridge>();
    // Taken before the move, which leaves the local unique_ptr empty.
    bridge_ = bridge.get();
    game::setHostBridge(std::move(bridge));
  }
  void TearDown() override { game::setHostBridge(nullptr); }
  eng::Harness h;
  game::RecordingBridge* bridge_ = nullptr;
};

}  // namespace

TEST_F(Rows, EveryWalletRowOnAClockSetBackAndAtStart) {
  // With the clock set back, a scene pays either nothing or a single portion of 3.
  struct Row {
    SceneId scene;
    int32_t afterClockBack;  // from 500, one hour back
    bool reloadsSound;       // getOfflineMoney picks up a changed "sound"
    bool keepsAccumulator;   // start() leaves the online progress alone
  };
  const Row rows[] = {
      {SceneId::MainMenu, 500, true, false},    {SceneId::Specials, 503, false, false},
      {SceneId::SlotMachine, 500, true, false}, {SceneId::BlackJack, 500, true, false},
      {SceneId::Auction, 503, true, true},      {SceneId::Reveal, 503, false, false},
      {SceneId::Hanoi, 500, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(game::layerTag(r.scene));
    h.store().setInt("money", 500);
    h.store().setInt("lastMoneyTime", static_cast<int32_t>(h.clock().nowSeconds()));
    h.store().setBool("sound", true);
    h.store().flush();
    WalletCopies copies = walletCopies(r.scene);
    // A non-zero value shows whether start() resets the progress. It goes into a local copy, so it
    // does not stay behind in the scene's own copies.
    copies.millis = 1234;
    Wallet wallet(r.scene, copies);
    wallet.start();
    EXPECT_EQ(copies.balance, 500);
    EXPECT_EQ(copies.millis, r.keepsAccumulator ? 1234 : 0);

    // Changed only after start(), so a false in copies.sound comes from getOfflineMoney. Hanoi
    // skips that call and keeps true.
    h.store().setBool("sound", false);
    h.clock().advance(-3600);
    if (walletRow(r.scene).hasOfflineCatchUp) {
      wallet.getOfflineMoney();
    }
    EXPECT_EQ(h.saved().getInt("money"), r.afterClockBack);
    EXPECT_EQ(copies.sound, !r.reloadsSound);
    // The rows share one clock, so the hour is given back before the next one.
    h.clock().advance(3600);
  }
  EXPECT_FALSE(walletRow(SceneId::Hanoi).hasOfflineCatchUp);
}

TEST_F(Rows, RegenerationPlaysTheCoinAndStampsInEveryScene) {
  for (SceneId scene : game::kAllScenes) {
    SCOPED_TRACE(game::layerTag(scene));
    // Without this, coins played for the previous scene would add to the count of 1 expected
    // below.
    h.audio().clear();
    h.store().setInt("money", 100);
    h.store().setInt("lastMoneyTime", 0);
    h.store().setBool("sound", true);
    walletCopies(scene).millis = 0;  // the auction keeps it across visits
    Wallet wallet(scene, walletCopies(scene));
    wallet.start();
    // 59 steps of 1000 ms stay short of a minute; the 60th reaches 60000 ms and pays 3, so 100
    // becomes 103. With lastMoneyTime at 0, that total also shows that start() itself pays no
    // offline income.
    for (int i = 0; i < 59; ++i) EXPECT_FALSE(wallet.onlineStep(1000));
    EXPECT_TRUE(wallet.onlineStep(1000));
    EXPECT_EQ(h.saved().getInt("money"), 103);
    EXPECT_EQ(h.saved().getInt("lastMoneyTime"), static_cast<int32_t>(h.clock().nowSeconds()));
    EXPECT_EQ(h.audio().timesPlayed("audio/coin.wav"), 1);
  }
}

TEST_F(Rows, BalanceLabelSitsRightOfTheWalletIcon) {
  Wallet wallet(SceneId::BlackJack, walletCopies(SceneId::BlackJack));
  // Stored after the Wallet is built but before start(), which loads the balance.
  h.store().setInt("money", 1500);
  wallet.start();
  auto icon = eng::Sprite::create(walletRow(SceneId::BlackJack).walletIcon);
  icon->setPosition(10, 700);
  icon->setScale(0.5f);
  auto label = eng::Label::createWithSystemFont("", "arial", 40);
  label->setAnchorPoint({0.5f, 0.5f});
  game::ui::showBalance(wallet, label.get(), icon.get());
  EXPECT_EQ(label->getString(), "1500$");
  // The icon counts with its scaled width. For an icon 100 wide and a label 60 wide, x is 10 + 100
  // * 0.5 + 60 / 2 = 90, and the centred anchor puts the label's left edge at 60. The label's
  // width is read after showBalance because it depends on the text.
  EXPECT_FLOAT_EQ(label->getPositionX(),
                  10 + icon->getContentSize().width * 0.5f + label->getContentSize().width / 2);
  EXPECT_FLOAT_EQ(label->getPositionY(), 700);
  EXPECT_EQ(std::string(walletRow(SceneId::BlackJack).walletIcon), "walletWhite.png");
  EXPECT_EQ(std::string(walletRow(SceneId::Auction).walletIcon), "wallet.png");
}

TEST_F(Rows, CountdownRowsKeepTheirColourAndOnlyTheMainMenuHasTheDayRule) {
  struct Row {
    SceneId scene;
    eng::Color3B counting;
    const char* afterMidnight;
  };
  const Row rows[] = {{SceneId::MainMenu, {0, 0, 0}, "00:00"},
                      {SceneId::SlotMachine, {255, 255, 255}, "08:00"},
                      {SceneId::BlackJack, {255, 255, 255}, "08:00"},
                      {SceneId::Hanoi, {255, 255, 255}, "08:00"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(game::layerTag(r.scene));
    ASSERT_TRUE(hasCountdown(r.scene));
    // Set again for each row, since the previous one moved the clock on by 120 s.
    h.clock().set(1798000000);
    const int32_t now = static_cast<int32_t>(h.clock().nowSeconds());
    h.store().setInt("lastAuction", now);
    h.store().setInt("lastAuctionDay", h.clock().dayOfYear());
    bool soundOn = true;
    Countdown countdown(r.scene, countdownCopies(r.scene), soundOn);
    auto icon = eng::Sprite::create(countdownRow(r.scene).icon);
    auto label = game::ui::createCountdownLabel(countdown, icon.get());
    countdown.setup();
    EXPECT_EQ(label->getString(), "10:00");
    EXPECT_EQ(label->getColor(), r.counting);

    // Two minutes later on another day of the year.
    h.store().setInt("lastAuctionDay", h.clock().dayOfYear() - 1);
    h.clock().advance(120);
    countdown.setup();
    // Two of the ten minutes have passed, which leaves 08:00. In the main menu a stored day other
    // than today ends the wait, hence 00:00.
    EXPECT_EQ(label->getString(), r.afterMidnight);
  }
  EXPECT_FALSE(hasCountdown(SceneId::Specials));
  EXPECT_FALSE(hasCountdown(SceneId::Auction));
  EXPECT_FALSE(hasCountdown(SceneId::Reveal));
}
