// The wallet dialog, the money shop and the rewarded video.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/SceneKit.h"
#include "tests/game/GameSession.h"

using game::testing::GameSession;

namespace {

// The shown texts of the open dialog, in drawing order.
std::vector<std::string> shownTexts(GameSession& game) {
  std::vector<std::string> out;
  eng::Node* dialog = game.menuDialog();
  // The search covers the whole scene and also finds hidden nodes, hence the check for being
  // shown.
  for (eng::Node* n : game.h.findAll([&](eng::Node* n) {
         return !n->displayedText().empty() && game.h.isShown(n) &&
                dynamic_cast<eng::Label*>(n) == nullptr;  // items, not their inner labels
       })) {
    // Climbing the parents keeps only what hangs under the dialog. With no dialog open nothing
    // matches, because the climb stops at null, and the result is empty.
    for (eng::Node* p = n; p; p = p->getParent()) {
      if (p == dialog) {
        out.push_back(n->displayedText());
        break;
      }
    }
  }
  return out;
}

// Reads the labels directly under the panel's first child, its gradient. Button texts are left out
// because they sit deeper, inside a menu. A dialog must be open, since it is used without a check.
std::vector<std::string> shownLabels(GameSession& game) {
  std::vector<std::string> out;
  for (const eng::NodePtr& c : game.menuDialog()->getChildren().front()->getChildren()) {
    if (dynamic_cast<eng::Label*>(c.get())) out.push_back(c->displayedText());
  }
  return out;
}

}  // namespace

TEST(WalletDialog, StatesTheRatesOfTheTierAndOffersAVideoWhenOneIsReady) {
  struct Row {
    int held;  // copies of every money-row special
    bool videoReady;
    const char* online;
    const char* offline;
  };
  // Five copies bring the online interval from 60 to 10 seconds and the offline one from 15 to 5
  // minutes. Nine copies give the same rates as five, so the gain is capped; the 3$ never changes.
  const Row rows[] = {{0, false, "online 3$/60sec", "offline 3$/15min"},
                      {5, true, "online 3$/10sec", "offline 3$/5min"},
                      {9, false, "online 3$/10sec", "offline 3$/5min"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.held);
    GameSession game;
    game.install({{"tier11", r.held}, {"tier12", r.held}, {"tier13", r.held}, {"tier14", r.held}});
    game.bridge().setRewardedReady(r.videoReady);
    game.launch();
    ASSERT_TRUE(game.h.tap(game.mainMenu()->balanceItem()));  // the balance opens it too
    ASSERT_NE(game.menuDialog(), nullptr);
    const std::vector<std::string> labels = {"your wallet", "money regenerates up to 1000$",
                                             r.online, r.offline};
    EXPECT_EQ(shownLabels(game), labels);
    std::vector<std::string> items = {"close"};
    // The video line goes in front because it is drawn before "close", and the comparison is
    // sensitive to order.
    if (r.videoReady) items.insert(items.begin(), "Watch video ad to receive 100 game currency");
    EXPECT_EQ(shownTexts(game), items);
  }
}

TEST(WalletDialog, PanelIsTwoThirdsOfTheScreenAndCentred) {
  GameSession game;
  game.launch();
  game.mainMenu()->describeWalletCallback(nullptr);
  eng::Node* panel = game.menuDialog();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->typeName(), "ClippingNode");
  // A panel of two thirds leaves one third of the screen, split evenly between both sides: its
  // lower left corner lies at one sixth, about 341 by 256.
  EXPECT_FLOAT_EQ(panel->getPositionX(), 2048.0f / 6);
  EXPECT_FLOAT_EQ(panel->getPositionY(), 1536.0f / 6);
  // The gradient must stay the panel's first child: the helpers and other tests here reach the
  // dialog's contents through that position.
  auto* gradient = dynamic_cast<eng::LayerGradient*>(panel->getChildren().front().get());
  ASSERT_NE(gradient, nullptr);
  EXPECT_EQ(gradient->getContentSize(), eng::Size(2048.0f * 2 / 3, 1536.0f * 2 / 3));
  EXPECT_EQ(gradient->startColor(), (eng::Color4B{0, 255, 255, 245}));
  EXPECT_EQ(gradient->endColor(), (eng::Color4B{128, 128, 128, 245}));
}

TEST(MoneyShop, ShowsOnlyTheVideoAndClose) {
  GameSession game;
  game.launch();  // no video ready: the shop still offers it
  ASSERT_TRUE(game.h.tap(game.mainMenu()->shopButton()));
  const std::vector<std::string> shown = {"Watch video ad to receive 100 game currency", "close"};
  EXPECT_EQ(shownTexts(game), shown);
  // Its one line has the shop's picture above it, under the title.
  eng::Node* gradient = game.menuDialog()->getChildren().front().get();
  eng::Node* coins = gradient->getChildByTag(HelloWorld::kShopPictureTag);
  ASSERT_NE(coins, nullptr);
  EXPECT_TRUE(game.h.isShown(coins));
  eng::Node* line = game.findTextIn(gradient, "Watch video ad to receive 100 game currency");
  eng::Node* title = gradient->getChildByTag(game::ui::kPopupTitleTag);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(title, nullptr);
  // Y grows upwards, so the picture's lower edge must be above the line's upper edge. Each box is
  // in its own parent's space, so this comparison relies on the menu lying unscaled at the
  // gradient's origin.
  EXPECT_GT(coins->getBoundingBox().minY(), line->getBoundingBox().maxY());
  EXPECT_LT(coins->getBoundingBox().maxY(), title->getBoundingBox().minY());
  // The purchase entries are there, hidden, and do nothing.
  eng::Node* purchase = nullptr;
  for (eng::Node* n : game.h.findAll([](eng::Node* n) {
         return n->displayedText() == "buy 3000$ (1,99$)" && !dynamic_cast<eng::Label*>(n);
       })) {
    purchase = n;
  }
  ASSERT_NE(purchase, nullptr);
  EXPECT_FALSE(purchase->isVisible());
  // A tap cannot reach a hidden item, so it is activated directly. The starting balance of 500 and
  // the open dialog must both survive that.
  static_cast<eng::MenuItem*>(purchase)->activate();
  EXPECT_EQ(game.storedMoney(), 500);
  EXPECT_NE(game.menuDialog(), nullptr);
}

TEST(MoneyShop, TheVideoItemAsksTheHostAndCloses) {
  GameSession game;
  game.launch();
  game.mainMenu()->buyMoneyCallback(nullptr);
  game.bridge().clear();
  ASSERT_TRUE(game.h.tapText("Watch video ad to receive 100 game currency"));
  EXPECT_EQ(game.bridge().methods(), std::vector<std::string>{"showRewarded"});
  EXPECT_EQ(game.menuDialog(), nullptr);
  // An open dialog switches the main menu off. Closing it through the video item has to switch the
  // menu on again, or the player could press nothing.
  EXPECT_TRUE(game.mainMenu()->menu()->isEnabled());
  EXPECT_EQ(game.storedMoney(), 500);  // the reward comes later, from the host
}

TEST(Reward, DuringTheWaitEndsItAtOnce) {
  GameSession game;
  // Read once and compared again below; this works because launch(0) runs no frame before the
  // reward arrives.
  const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
  game.install({{"lastAuction", now}, {"lastAuctionDay", game.h.clock().dayOfYear()}});
  game.launch(0);
  ASSERT_EQ(game.countdownText(), "10:00");
  game.bridge().clear();

  // Stands for the host reporting a watched video. The one call pays 100, ends the wait with its
  // sound and colour, and withdraws the reminder.
  game.bridge().deliverReward();
  EXPECT_EQ(game.balanceText(), "600$");
  EXPECT_EQ(game.storedMoney(), 600);
  EXPECT_EQ(game.countdownText(), "00:00");
  EXPECT_EQ(game.countdownColour(), (eng::Color3B{0, 255, 0}));
  EXPECT_EQ(game.played("audio/coin2.wav"), 1);
  EXPECT_EQ(game.played("audio/ENDLINE.WAV"), 1);
  EXPECT_EQ(game.h.saved().getInt("lastAuction"), now - 900);
  // The reward also restarts the regeneration interval from this moment.
  EXPECT_EQ(game.h.saved().getInt("lastMoneyTime"), now);
  // Must stop the test on failure, because the next line reads the last recorded call, which an
  // empty list does not have. The 2 is the id of the auction-ready reminder.
  ASSERT_EQ(game.hostCalls("cancelLocalNotification"), 1u);
  EXPECT_EQ(game.bridge().calls().back().args, std::vector<game::HostArg>{2});

  game.h.advance(1);  // the end sound does not repeat
  EXPECT_EQ(game.played("audio/ENDLINE.WAV"), 1);
}

TEST(Reward, AfterTheWaitPlaysNoEndSound) {
  GameSession game;
  game.install({{"money", 990}});
  game.launch();
  game.bridge().deliverReward();
  // The reward may carry the balance past 1000: 990 + 100 is kept whole. The limit holds back
  // regeneration only, which the 70 s below check by outlasting one 60 s interval.
  EXPECT_EQ(game.storedMoney(), 1090);
  EXPECT_EQ(game.played("audio/ENDLINE.WAV"), 0);
  EXPECT_EQ(game.played("audio/coin2.wav"), 1);
  game.h.advance(70);  // above the limit nothing regenerates
  EXPECT_EQ(game.storedMoney(), 1090);
}

TEST(Reward, OutsideTheMainMenuIsLost) {
  GameSession game;
  game.launch();
  game.mainMenu()->openSpecials(nullptr);
  game.finishTransition();
  ASSERT_NE(game.specials(), nullptr);
  // The main menu has been left for the specials, so the reward finds no one to take it and the
  // balance stays at 500.
  game.bridge().deliverReward();
  EXPECT_EQ(game.storedMoney(), 500);
}

TEST(Reward, ABalanceNearTheTopSaturates) {
  GameSession game;
  const int32_t top = std::numeric_limits<int32_t>::max();
  // The balance is 40 short of 2147483647, so adding 100 would overflow 32 bits. It must stop at
  // the maximum, both as saved and as shown, and not wrap to a negative number.
  game.install({{"money", top - 40}});
  game.launch();
  game.bridge().deliverReward();
  EXPECT_EQ(game.storedMoney(), top);
  EXPECT_EQ(game.balanceText(), std::to_string(top) + "$");
}

TEST(WalletDialog, ALongTranslationOfTheVideoButtonStaysInsideThePanel) {
  const auto assets = std::filesystem::temp_directory_path() / "crateloft-menu-long-text";
  std::filesystem::create_directories(assets);
  // Two words of 40 wide letters and a space make 81 characters, which is why the search below can
  // pick out this item by a length over 80.
  std::ofstream(assets / "Localized_en") << "\"show_rewarded_ad\" = \"" << std::string(40, 'W')
                                         << " " << std::string(40, 'W') << "\";\n";
  // Translations are cached, so the cache is emptied once the file is written and again at the
  // end; otherwise this text would leak into later tests.
  PurgeLocalizedStringCache();
  {
    eng::Harness::Options options;
    options.assets = assets;
    GameSession game(options);
    game.bridge().setRewardedReady(true);
    game.launch();
    game.mainMenu()->describeWalletCallback(nullptr);
    eng::Node* video = nullptr;
    for (eng::Node* n : game.h.findAll([](eng::Node* n) {
           return dynamic_cast<eng::MenuItemLabel*>(n) && n->displayedText().size() > 80;
         })) {
      video = n;
    }
    ASSERT_NE(video, nullptr);
    const float panelWidth = 2048.0f * 2 / 3;
    // The limit is 95 percent of the panel's width, about 1297 of 1365, with half a pixel allowed
    // for rounding.
    EXPECT_LE(game::ui::displayedWidth(video), 0.95f * panelWidth + 0.5f);
    EXPECT_LT(game::ui::displayedHeight(video), 1536.0f / 19);
  }
  PurgeLocalizedStringCache();
  std::filesystem::remove_all(assets);
}

// Each dialog of the main menu, opened as the player opens it, carries its title
// along the top and dims the whole screen behind its panel; "close" takes both away.
TEST(Popups, EveryMenuDialogHasItsTitleAndDimsTheScreenBehindIt) {
  struct Row {
    const char* name;
    int tag;  // the dialog's tag on the menu's layer
    std::function<bool(GameSession&)> open;
    const char* title;
  };
  // The ring chooser hangs under tag 777 and the other dialogs under 2. Each opener takes the
  // session as an argument because every row starts a new one.
  const Row rows[] = {
      {"wallet", 2, [](GameSession& g) { return g.h.tap(g.mainMenu()->balanceItem()); },
       "your wallet"},
      {"shop", 2, [](GameSession& g) { return g.h.tap(g.mainMenu()->shopButton()); },
       "more money"},
      {"casino", 2, [](GameSession& g) { return g.h.tapText("enter casino"); }, "casino"},
      {"auction wait", 2, [](GameSession& g) { return g.h.tapText("enter auction"); },
       "the auction is not ready"},
      {"rings", 777, [](GameSession& g) { return g.h.tap(g.mainMenu()->hanoiButton()); },
       "Tower of Hanoi"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    eng::Harness::Options options;
    options.frameSize = {1280, 720};
    GameSession game(options);
    const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
    // An auction that ended just now keeps the wait running, so "enter auction" opens the wait
    // dialog and does not change the scene.
    game.install({{"lastAuction", now}, {"lastAuctionDay", game.h.clock().dayOfYear()}});
    game.launch();
    ASSERT_TRUE(r.open(game));
    auto* panel = dynamic_cast<game::ui::PopupPanel*>(game.mainMenu()->getChildByTag(r.tag));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(game.h.isShown(panel));

    eng::Node* title = game.findTextIn(panel, r.title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getTag(), game::ui::kPopupTitleTag);
    // Inside the panel, above everything else the dialog shows.
    const eng::Rect box = title->getBoundingBox();
    EXPECT_LE(box.maxY(), panel->getContentSize().height);
    EXPECT_GE(box.minX(), 0.0f);
    EXPECT_LE(box.maxX(), panel->getContentSize().width);
    eng::Node* gradient = panel->getChildren().front().get();
    std::vector<eng::Node*> others;
    for (const eng::NodePtr& c : gradient->getChildren()) {
      // A menu is only a container, so its items are compared in its place. The title is left out,
      // since it cannot lie below itself.
      if (dynamic_cast<eng::Menu*>(c.get())) {
        for (const eng::NodePtr& item : c->getChildren()) others.push_back(item.get());
      } else if (c.get() != title) {
        others.push_back(c.get());
      }
    }
    for (eng::Node* n : others) {
      // Hidden entries, such as the shop's purchases, may lie anywhere.
      if (!game.h.isShown(n)) continue;
      EXPECT_LT(n->getBoundingBox().maxY(), box.minY()) << n->displayedText();
    }

    // The backdrop lies over the whole screen, dark and half see-through.
    eng::LayerColor* backdrop = panel->backdrop();
    ASSERT_NE(backdrop, nullptr);
    // The backdrop is placed in the panel's coordinates, and the panel covers only part of the
    // screen. Both corners are therefore converted to screen positions before they are compared
    // with the 1280 by 720 frame.
    const eng::Vec2 low = panel->convertToWorldSpace(backdrop->getPosition());
    const eng::Vec2 high = panel->convertToWorldSpace(
        backdrop->getPosition() +
        eng::Vec2(backdrop->getContentSize().width, backdrop->getContentSize().height));
    EXPECT_LE(low.x, 0.0f);
    EXPECT_LE(low.y, 0.0f);
    EXPECT_GE(high.x, 1280.0f);
    EXPECT_GE(high.y, 720.0f);
    EXPECT_EQ(backdrop->getColor(), (eng::Color3B{0, 0, 0}));
    // Opacity runs from 0 to 255, so these bounds allow roughly 40 to 78 percent: dark enough to
    // set the panel off, with the menu still visible behind it.
    EXPECT_GT(backdrop->getOpacity(), 100);
    EXPECT_LT(backdrop->getOpacity(), 200);

    ASSERT_TRUE(game.h.tapText("close"));
    EXPECT_EQ(game.mainMenu()->getChildByTag(r.tag), nullptr);
  }
}
