// The casino chooser of the main menu, with stand-in casino scenes.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/SceneKit.h"
#include "tests/game/GameSession.h"

using game::SceneId;
using game::testing::GameSession;

namespace {

// Stand-ins for the casino games: a scene holding a plain layer under the game's tag.
class CasinoChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    for (SceneId scene : {SceneId::SlotMachine, SceneId::BlackJack}) {
      // The factory runs later, when the scene is opened, so it captures the loop variable by
      // value.
      game::ui::registerScene(
          scene, [scene] { return game::ui::wrapInScene(scene, eng::Layer::create()); });
    }
  }
  void TearDown() override {
    game::ui::registerScene(SceneId::SlotMachine, nullptr);
    game::ui::registerScene(SceneId::BlackJack, nullptr);
  }
};

}  // namespace

TEST_F(CasinoChooser, OffersTheTwoGamesAndMovesInFromTheTop) {
  for (SceneId target : {SceneId::SlotMachine, SceneId::BlackJack}) {
    SCOPED_TRACE(game::layerTag(target));
    GameSession game;
    game.launch();
    ASSERT_TRUE(game.h.tapText("enter casino"));
    eng::Node* chooser = game.menuDialog();
    ASSERT_NE(chooser, nullptr);
    // The main menu is disabled while the dialog is open, so taps cannot reach the buttons behind
    // it.
    EXPECT_FALSE(game.mainMenu()->menu()->isEnabled());
    // Close, slot machine and blackjack, in that order, in one menu.
    std::vector<eng::MenuItem*> items;
    // The search covers the whole scene, main menu included. An item counts when its direct parent
    // is a Menu and walking up its ancestors meets the chooser.
    for (eng::Node* n : game.h.findAll([](eng::Node* n) {
           return dynamic_cast<eng::MenuItem*>(n) && dynamic_cast<eng::Menu*>(n->getParent());
         })) {
      for (eng::Node* p = n; p; p = p->getParent()) {
        if (p == chooser) items.push_back(static_cast<eng::MenuItem*>(n));
      }
    }
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->displayedText(), "close");
    // Index 0 is the close button, so the slot machine is 1 and blackjack 2.
    ASSERT_TRUE(game.h.tap(items[target == SceneId::SlotMachine ? 1 : 2]));
    EXPECT_TRUE(eng::Director::instance().isInTransition());
    // Half a second is enough for the transition to end; the new scene is then recognised by the
    // tag of its layer.
    game.h.advance(0.5);
    EXPECT_FALSE(eng::Director::instance().isInTransition());
    EXPECT_NE(game.h.scene()->getChildByTag(game::layerTag(target)), nullptr);
  }
}

TEST_F(CasinoChooser, ReplacesTheWaitDialogAndItsCloseLeavesTheBareMenu) {
  GameSession game;
  const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
  // An auction recorded as held just now, on the same day, makes "enter auction" open the wait
  // dialog.
  game.install({{"lastAuction", now}, {"lastAuctionDay", game.h.clock().dayOfYear()}});
  game.launch();
  // Counted before any dialog opens. Later, one child more than this proves that the chooser took
  // the wait dialog's place instead of lying on top of it.
  const size_t bare = game.mainMenu()->getChildrenCount();
  ASSERT_TRUE(game.h.tapText("enter auction"));
  eng::Node* wait = game.menuDialog();
  ASSERT_NE(wait, nullptr);
  ASSERT_TRUE(game.h.tap(game.findTextIn(wait, "while waiting you can go to casino")));
  eng::Node* chooser = game.menuDialog();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(game.findTextIn(chooser, "while waiting you can go to casino"), nullptr);
  EXPECT_EQ(game.mainMenu()->getChildrenCount(), bare + 1);  // the bare menu and the one dialog
  ASSERT_TRUE(game.h.tap(game.findTextIn(chooser, "close")));
  EXPECT_EQ(game.menuDialog(), nullptr);
  EXPECT_TRUE(game.mainMenu()->menu()->isEnabled());
}

TEST(CasinoWithoutGames, EnterCasinoDoesNothingUntilAGameExists) {
  GameSession game;
  game.launch();
  // A build whose casino games are taken out again.
  game::ui::registerScene(SceneId::SlotMachine, nullptr);
  // Both games go between launch and the tap, so the button has to act on the registry as it
  // stands when tapped: no dialog opens and the main menu stays enabled.
  game::ui::registerScene(SceneId::BlackJack, nullptr);
  ASSERT_TRUE(game.h.tapText("enter casino"));
  EXPECT_EQ(game.menuDialog(), nullptr);
  EXPECT_TRUE(game.mainMenu()->menu()->isEnabled());
}
