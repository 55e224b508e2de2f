// Starting the game: the first launch of an installation and the ones after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/Platform.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/game/GameSession.h"

using game::testing::GameSession;

namespace {

// Drives whole process starts through GameSession and compares what the main menu shows with what
// the settings store holds. A test first puts the store into a state, with install() or with
// direct set calls and a flush, and then launches, since the launch is what reads it. Reopening
// the store or asking for the saved copy tells values that reached the disk from values still in
// memory. Two tests also catch log messages through a sink that refers to a local vector, so the
// sink is taken out again before that vector goes.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(Launch, FreshInstallShowsTheMainMenuWithFiveHundredDollars) {
  GameSession game;
  // Read before the launch because the stamp is compared exactly: "lastMoneyTime" has to be this
  // very second, cast to the 32 bits it is stored in.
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
  // contains() tells a key that was never written from one that holds zero or false, which the
  // plain getters can't do.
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
  // 777 and 6 differ from the first-run values 500 and 3, so a second writing of the defaults
  // would show in either check.
  game.h.store().setInt("money", 777);
  game.h.store().setInt("ringsOfHanoi", 6);
  game.h.store().flush();

  // Five seconds are far short of a period of offline credit, so the balance must come back as
  // exactly 777.
  game.h.passTime(5);
  game.relaunch();
  EXPECT_EQ(game.balanceText(), "777$");
  EXPECT_EQ(game.h.saved().getInt("ringsOfHanoi"), 6);
}

TEST(Launch, AnInstalledStoreWithoutMoneyReadsZero) {
  GameSession game;
  // The flag marks the store as installed, so the launch adds no defaults and "money" stays
  // absent. The stamp of the current second leaves no elapsed time to credit, which would
  // otherwise lift the balance above 0.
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
  // Both start values are the opposite of what is expected below, so the checks pass only if the
  // call sets them itself.
  attributes.stencil = 0;
  attributes.samples = 4;
  app.initContextAttributes(attributes);
  EXPECT_EQ(attributes.red + attributes.green + attributes.blue + attributes.alpha, 32);
  EXPECT_EQ(attributes.depth, 24);
  EXPECT_EQ(attributes.stencil, 8);
  EXPECT_EQ(attributes.samples, 0);
}

// A damaged file keeps what it holds: only the keys it lost get first-run values.
TEST(Launch, ADamagedFileKeepsEveryEntryItHolds) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    bool keepsTiers;  // the entries after the damage are still there
  };
  const Case cases[] = {
      {"a damaged first-run line",
       [](std::string text) {
         // The replacement has the same 18 characters, so every other line keeps its place. If the
         // text were not there, find() would give npos and replace() would throw, so the case
         // can't pass on an undamaged file.
         text.replace(text.find("b 1 not_first_read"), 18, "b 7 not_first_read");
         return text;
       },
       true},
      {"cut short before it",
       [](std::string text) { return text.substr(0, text.find("b 1 not_first_read") + 3); }, false},
      {"another damaged line",
       [](std::string text) {
         text.replace(text.find("b 1 sound"), 9, "b x sound");
         return text;
       },
       true},
  };
  for (const Case& c : cases) {
    GameSession game;
    game.install({{"money", 1234}, {"tier11", 2}, {"ringsOfHanoi", 6}});
    game.h.reopenStore();  // the first process is over
    const auto file = game.h.dataDir() / "settings";
    std::filesystem::remove(eng::SettingsStore::previousCopy(file));  // no earlier copy to help
    const std::string damaged = c.damage(readFile(file));
    // The stream is a temporary: it closes at the end of this statement, so the damaged text is
    // complete on disk before the relaunch reads it.
    std::ofstream(file, std::ios::binary) << damaged;

    std::vector<std::string> logged;
    eng::setLogSink([&](const std::string& tag, const std::string&) { logged.push_back(tag); });
    game.relaunch();
    eng::setLogSink(nullptr);
    // One message for the whole load, whichever way the file is damaged.
    EXPECT_EQ(logged, std::vector<std::string>{"settings"}) << c.what;
    EXPECT_EQ(game.balanceText(), "1234$") << c.what;

    game.h.reopenStore();
    const eng::SettingsStore& disk = game.h.store();
    // No damaged entries on this second load means that the relaunch wrote a repaired file, not
    // just repaired values in memory.
    EXPECT_EQ(disk.damagedEntriesOnLoad(), 0u) << c.what;
    EXPECT_EQ(disk.getInt("money"), 1234) << c.what;
    EXPECT_TRUE(disk.getBool("not_first_read")) << c.what;
    // Keys after the cut get their first-run values; the rest keep theirs.
    EXPECT_EQ(disk.getInt("tier11"), c.keepsTiers ? 2 : 0) << c.what;
    EXPECT_EQ(disk.getInt("ringsOfHanoi"), c.keepsTiers ? 6 : 3) << c.what;
    EXPECT_TRUE(disk.getBool("sound")) << c.what;
    EXPECT_EQ(disk.getInt("storage1total_boxes"), 1) << c.what;
  }
}

TEST(Launch, StartUpWritesTheSettingsFileOnce) {
  GameSession fresh;
  fresh.launch(3);
  EXPECT_EQ(fresh.h.store().writeCount(), 1u);

  // A later start with offline money to credit and the wait just over.
  GameSession later;
  later.install({{"money", 200}, {"lastAuction", 1}});
  // Puts a freshly opened store under the launch, so the count below is about the start-up and not
  // about what install() wrote.
  later.h.reopenStore();
  later.h.passTime(3600);
  later.launch(3);
  EXPECT_EQ(later.h.store().writeCount(), 1u);
  later.h.reopenStore();
  EXPECT_GT(later.h.store().getInt("money"), 200);
}

TEST(Launch, StoredMoneyBelowZeroShowsAndCountsFromZero) {
  GameSession game;
  game.install({{"money", -5}});
  std::vector<std::string> logged;
  eng::setLogSink([&](const std::string&, const std::string& m) { logged.push_back(m); });
  game.launch();
  eng::setLogSink(nullptr);
  EXPECT_EQ(game.balanceText(), "0$");
  // Stops the test here when nothing was logged, as the next line indexes the vector. The message
  // must quote the stored -5, not the 0 that is shown.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("\"money\" = -5"), std::string::npos) << logged[0];
}
