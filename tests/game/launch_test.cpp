// Starting the game: the first launch of an installation and the ones after it.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/game/GameSession.h"

using game::testing::GameSession;

TEST(Launch, FreshInstallShowsTheMainMenuWithFiveHundredDollars) {
  GameSession game;
  const int64_t firstLaunch = game.h.clock().nowSeconds();
  game.launch();

  ASSERT_NE(game.mainMenu(), nullptr);
  EXPECT_EQ(game.balanceText(), "500$");
  EXPECT_EQ(game.countdownText(), "00:00");
  EXPECT_EQ(game.countdownColour(), (eng::Color3B{0, 255, 0}));
  EXPECT_EQ(game.mainMenu()->soundSwitch()->getSelectedIndex(), 0);  // sound on
  EXPECT_TRUE(game.mainMenu()->menu()->isEnabled());

  eng::Director& director = eng::Director::instance();
  EXPECT_EQ(director.view()->name(), "crateloft");
  EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 60);
  EXPECT_EQ(director.designResolution(), director.view()->frameSize());

  eng::SettingsStore& store = game.h.store();
  EXPECT_TRUE(store.getBool("not_first_read"));
  EXPECT_EQ(store.getInt("ringsOfHanoi"), 3);
  EXPECT_EQ(store.getInt("lastMoneyTime"), static_cast<int32_t>(firstLaunch));
  EXPECT_FALSE(store.getBool("storage3won"));
  EXPECT_FALSE(store.contains("tier31"));
  // The main menu's tier recomputation writes "showWeight" (false) at once.
  EXPECT_TRUE(store.contains("showWeight"));
  EXPECT_FALSE(store.getBool("showWeight"));
  // What the main menu derives is on disk for the next process.
  game.h.reopenStore();
  EXPECT_EQ(game.h.saved().getInt("money"), 500);
}

TEST(Launch, ALaterLaunchRewritesNothing) {
  GameSession game;
  game.launch();
  game.h.store().setInt("money", 777);
  game.h.store().setInt("ringsOfHanoi", 6);
  game.h.store().flush();

  game.h.passTime(5);
  game.relaunch();
  EXPECT_EQ(game.balanceText(), "777$");
  EXPECT_EQ(game.h.saved().getInt("ringsOfHanoi"), 6);
}

TEST(Launch, AnInstalledStoreWithoutMoneyReadsZero) {
  GameSession game;
  game.h.store().setBool("not_first_read", true);
  game.h.store().setInt("lastMoneyTime", static_cast<int32_t>(game.h.clock().nowSeconds()));
  game.h.store().flush();
  game.launch();
  EXPECT_EQ(game.balanceText(), "0$");
  EXPECT_FALSE(game.h.store().contains("money"));
}

TEST(Launch, ContextAsksForEightStencilBits) {
  game::GameApplication app;
  eng::ContextAttributes attributes;
  attributes.stencil = 0;
  attributes.samples = 4;
  app.initContextAttributes(attributes);
  EXPECT_EQ(attributes.red + attributes.green + attributes.blue + attributes.alpha, 32);
  EXPECT_EQ(attributes.depth, 24);
  EXPECT_EQ(attributes.stencil, 8);
  EXPECT_EQ(attributes.samples, 0);
}
