// Going to the background and coming back: the frame loop, audio, and the
// offline catch-up of the scene on screen.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/scenes/specials/SpecialsScene.h"
#include "tests/game/GameSession.h"

using game::SceneId;
using game::testing::GameSession;
using Kind = eng::RecordingAudio::Kind;

namespace {

int count(const eng::RecordingAudio& audio, Kind kind) {
  int n = 0;
  for (const auto& e : audio.events()) n += e.kind == kind;
  return n;
}

void goToSpecials(GameSession& game) {
  ASSERT_TRUE(game.h.tap(game.mainMenu()->specialsButton()));
  game.finishTransition();
  ASSERT_NE(game.specials(), nullptr);
}

}  // namespace

TEST(Lifecycle, BackgroundStopsFramesAndPausesAudio) {
  GameSession game;
  game.launch();
  game.h.toBackground();
  EXPECT_FALSE(eng::Director::instance().isFrameLoopRunning());
  EXPECT_EQ(count(game.h.audio(), Kind::PauseAll), 1);
  EXPECT_EQ(count(game.h.audio(), Kind::PauseMusic), 1);

  const uint64_t frames = eng::Director::instance().frameCount();
  game.h.step(120);
  EXPECT_EQ(eng::Director::instance().frameCount(), frames);  // nothing runs while away

  game.h.toForeground();
  EXPECT_TRUE(eng::Director::instance().isFrameLoopRunning());
  EXPECT_EQ(count(game.h.audio(), Kind::ResumeAll), 1);
  EXPECT_EQ(count(game.h.audio(), Kind::ResumeMusic), 1);
}

// Offline credit when the game comes back, by the scene on screen.
// The host may end the process once the game is in the background: by then
// every flush is on disk, not still with the writer.
TEST(Lifecycle, GoingToTheBackgroundWaitsForTheSettingsWriter) {
  GameSession game;
  game.launch();
  for (int32_t money = 600; money < 700; ++money) {
    game.h.store().setInt("money", money);
    game.h.store().flush();
  }
  game.h.toBackground();
  EXPECT_EQ(eng::SettingsStore(game.h.dataDir() / "settings").getInt("money"), 699);
}

TEST(Lifecycle, OfflineCatchUpOnReturn) {
  struct Row {
    const char* name;
    SceneId scene;
    int32_t balance;
    int tier;
    int64_t away;  // seconds; negative: the clock was set back
    int32_t after;
    bool stamped;  // "lastMoneyTime" moved to now
  };
  const Row rows[] = {
      {"main menu, 14 min", SceneId::MainMenu, 500, 0, 14 * 60, 500, false},
      {"main menu, 16 min", SceneId::MainMenu, 500, 0, 16 * 60, 503, true},
      {"main menu, 29 min", SceneId::MainMenu, 500, 0, 29 * 60, 503, true},
      {"main menu, 5 h from 990", SceneId::MainMenu, 990, 0, 5 * 3600, 1000, true},
      {"main menu, tier 5, 12 min", SceneId::MainMenu, 500, 5, 12 * 60, 506, true},
      {"main menu, clock set back", SceneId::MainMenu, 500, 0, -3600, 500, false},
      {"specials, 16 min", SceneId::Specials, 500, 0, 16 * 60, 503, true},
      {"specials, clock set back", SceneId::Specials, 500, 0, -3600, 503, true},
      {"specials, 1500 stays", SceneId::Specials, 1500, 0, 5 * 3600, 1500, false},
      {"auction, 16 min", SceneId::Auction, 500, 0, 16 * 60, 503, true},
      {"auction, clock set back", SceneId::Auction, 500, 0, -3600, 503, true},
      {"reveal, 31 min", SceneId::Reveal, 500, 0, 31 * 60, 506, true},
      {"reveal, clock set back", SceneId::Reveal, 500, 0, -3600, 503, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GameSession game;
    // A tier-5 row needs its specials: the menu recomputes the tier from them.
    const int32_t held = r.tier;
    game.install({{"money", r.balance},
                  {"tier11", held},
                  {"tier12", held},
                  {"tier13", held},
                  {"tier14", held}});
    game.launch();
    if (r.scene == SceneId::Specials) goToSpecials(game);
    if (r.scene == SceneId::Auction) game.h.runScene(AuctionScene::createScene());
    if (r.scene == SceneId::Reveal) game.h.runScene(ItemsScene::createScene());
    ASSERT_NE(game.h.scene()->getChildByTag(game::layerTag(r.scene)), nullptr);
    const int32_t stampBefore = game.h.saved().getInt("lastMoneyTime");
    game.h.toBackground();
    game.h.passTime(r.away);
    game.h.toForeground();
    EXPECT_EQ(game.storedMoney(), r.after);
    const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
    EXPECT_EQ(game.h.saved().getInt("lastMoneyTime"), r.stamped ? now : stampBefore);
    if (r.scene == SceneId::MainMenu) {
      EXPECT_EQ(game.balanceText(), std::to_string(r.after) + "$");
    }
  }
}

TEST(Lifecycle, ShortAbsencesAddUpUntilAWholePeriod) {
  GameSession game;
  game.launch();
  game.h.toBackground();
  game.h.passTime(14 * 60);
  game.h.toForeground();
  EXPECT_EQ(game.storedMoney(), 500);
  game.h.toBackground();
  game.h.passTime(2 * 60);
  game.h.toForeground();
  EXPECT_EQ(game.storedMoney(), 503);
  EXPECT_EQ(game.balanceText(), "503$");
}

TEST(Lifecycle, TheMainMenuSubmitsTheBalanceOnReturnEvenWithoutCredit) {
  GameSession game;
  game.bridge().setServicesSupported(true);
  game.launch();
  game.bridge().clear();
  game.h.toBackground();
  game.h.toForeground();
  EXPECT_EQ(game.hostCalls("submitScoreToLeaderboard"), 0u);  // queued for the next frame
  game.h.step(1);
  ASSERT_EQ(game.hostCalls("submitScoreToLeaderboard"), 1u);
  EXPECT_EQ(game.bridge().calls().back().args, std::vector<game::HostArg>{500});
}

TEST(Lifecycle, OnlyTheFirstSceneTagPresentIsLookedAt) {
  GameSession game;
  game.launch();
  // A scene holding a plain layer under tag 11 and the specials under 22: the
  // class check on 11 fails, and 22 is not examined.
  auto scene = eng::Scene::create();
  scene->addChild(eng::Layer::create(), 1, 11);
  eng::ScenePtr specials = SpecialsScene::createScene();
  eng::NodePtr layer = specials->getChildByTag(22)->self();
  layer->removeFromParent();
  scene->addChild(layer, 1, 22);
  game.h.runScene(scene);
  game.h.step(1);
  game.h.toBackground();
  game.h.passTime(3600);
  game.h.toForeground();
  EXPECT_EQ(game.storedMoney(), 500);
}

TEST(Lifecycle, AnAuctionIsFrozenBehindItsPauseDialog) {
  GameSession game;
  game.launch();
  game.h.runScene(AuctionScene::createScene());
  game.h.step(1);
  eng::Node* auction = game.h.scene()->getChildByTag(55);
  ASSERT_NE(auction, nullptr);
  EXPECT_EQ(auction->getChildByTag(333), nullptr);
  game.h.toBackground();
  EXPECT_NE(auction->getChildByTag(333), nullptr);
  game.h.toForeground();
  EXPECT_NE(auction->getChildByTag(333), nullptr);  // it goes on only when the player says so
}
