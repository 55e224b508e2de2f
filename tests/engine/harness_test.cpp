// The headless harness itself: the clock moves with the frames, scripted
// draws come first, audio calls are recorded, the store lives in a fresh
// folder that goes away, and nodes are found by tag path and text.
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

using namespace eng;

TEST(Harness, WallClockMovesByWholeSecondsAsFramesAddUp) {
  Harness h;
  const int64_t start = eng::clock().nowSeconds();
  EXPECT_EQ(start, h.clock().nowSeconds());
  // The clock ticks 60 frames to the second, so 59 frames leave it unchanged and the 60th moves it
  // by one.
  h.step(59);
  EXPECT_EQ(eng::clock().nowSeconds(), start);
  h.step(1);
  EXPECT_EQ(eng::clock().nowSeconds(), start + 1);
  // One second has already passed, so 90.5 more make 91.5; only the whole 91 shows, and the half
  // second stays pending.
  h.advance(90.5);  // 5430 frames
  EXPECT_EQ(eng::clock().nowSeconds(), start + 91);
  EXPECT_EQ(Director::instance().frameCount(), 60u + 5430u);
  h.passTime(3600);
  EXPECT_EQ(eng::clock().nowSeconds(), start + 91 + 3600);
}

TEST(Harness, ClockGivesTheLocalDayOfTheYear) {
  Harness h;
  // std::tm counts years from 1900 and months from 0, and tm_isdst = -1 lets mktime work out
  // daylight saving. The result is zero-based like tm_yday, so 2 January gives 1.
  std::tm jan2{};
  jan2.tm_year = 2026 - 1900;
  jan2.tm_mon = 0;
  jan2.tm_mday = 2;
  jan2.tm_hour = 12;
  jan2.tm_isdst = -1;
  h.clock().set(static_cast<int64_t>(std::mktime(&jan2)));
  EXPECT_EQ(eng::clock().dayOfYear(), 1);
}

TEST(Harness, ScriptedDrawsComeFirstThenASeededGenerator) {
  Harness h;
  // The list and the single value go into one queue and come out in the order they were pushed.
  h.random().push({7, 8});
  h.random().push(9);
  EXPECT_EQ(random32(), 7u);
  EXPECT_EQ(random32(), 8u);
  EXPECT_EQ(random32(), 9u);
  EXPECT_EQ(h.random().pending(), 0u);
  // The queue is empty by now, so this is the first value of the seeded fallback. A fresh
  // generator gives the same one, which shows that the three scripted draws did not advance the
  // seeded sequence.
  const uint32_t a = random32();
  ScriptedRandom same;
  EXPECT_EQ(same.next(), a);  // the fallback is the same seeded sequence every run
  // Scripted and fallback draws both count, 3 + 1; the draw from the separate generator above does
  // not.
  EXPECT_EQ(h.random().drawn(), 4u);
}

TEST(Harness, AudioCallsAreRecorded) {
  Harness h;
  // A preload is recorded as an event but not as a play, hence five events below and only two
  // plays.
  eng::audio().preloadEffect("audio/coin.wav");
  const int first = eng::audio().playEffect("audio/coin.wav");
  const int second = eng::audio().playEffect("audio/bid.wav");
  eng::audio().stopEffect(second);
  eng::audio().playBackgroundMusic("audioCasino/spin.mp3", true);
  EXPECT_NE(first, second);
  EXPECT_EQ(h.audio().timesPlayed("audio/coin.wav"), 1);
  EXPECT_EQ(h.audio().timesPlayed(), 2);
  EXPECT_TRUE(h.audio().isBackgroundMusicPlaying());
  // Fatal on failure, because index 3 is read next. The stop is the fourth call made.
  ASSERT_EQ(h.audio().events().size(), 5u);
  EXPECT_EQ(h.audio().events()[3].kind, RecordingAudio::Kind::StopEffect);
  EXPECT_EQ(h.audio().events()[3].handle, second);
}

TEST(Harness, SettingsLiveInAFreshFolderThatIsRemovedAfterwards) {
  // Declared outside the block so that the path can still be checked after the harness is
  // destroyed.
  std::filesystem::path dir;
  {
    Harness h;
    dir = h.dataDir();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_FALSE(h.store().contains("money"));
    h.store().setInt("money", 503);
    h.store().flush();
    h.store().setInt("money", 1);  // not flushed: a new process does not see it
    EXPECT_EQ(h.saved().getInt("money"), 503);
    EXPECT_EQ(h.store().getInt("money"), 1);  // the store in use is left alone
    // Reopening drops the unflushed 1, and eng::settings() then reads the flushed 503 from the
    // reopened store.
    h.reopenStore();
    EXPECT_EQ(eng::settings().getInt("money"), 503);
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
  Harness next;
  EXPECT_NE(next.dataDir(), dir);
  EXPECT_FALSE(next.store().contains("money"));
}

TEST(Harness, FindsNodesByTagPathAndText) {
  Harness h;
  auto scene = Scene::create();
  auto layer = Layer::create();
  auto label = Label::createWithSystemFont("503$", "arial", 30);
  // The last two arguments are z-order and tag; the path {11, 4} lists tags from the scene's child
  // downwards.
  layer->addChild(label, 1, 4);
  scene->addChild(layer, 1, 11);
  h.runScene(scene);
  EXPECT_EQ(h.find({11, 4}), label.get());
  EXPECT_EQ(h.find({11, 5}), nullptr);
  EXPECT_EQ(h.textOf({11, 4}), "503$");
  EXPECT_EQ(h.findText("503$"), label.get());
  EXPECT_TRUE(h.isShown(label.get()));
  // It has the same text but was never added to the running scene, so it does not count as shown.
  auto stray = Label::createWithSystemFont("503$", "arial", 30);
  EXPECT_FALSE(h.isShown(stray.get()));
  label->setVisible(false);
  EXPECT_EQ(h.findText("503$"), nullptr);
  EXPECT_FALSE(h.isShown(label.get()));
  // Unlike findText, findAll also returns hidden nodes. The stray label is outside the scene and
  // is not counted.
  EXPECT_EQ(h.findAll([](Node* n) { return n->typeName() == "Label"; }).size(), 1u);
  const std::string dump = h.dump();
  EXPECT_NE(dump.find("Layer #11"), std::string::npos);
  EXPECT_NE(dump.find("Label #4 \"503$\""), std::string::npos);
  EXPECT_NE(dump.find("hidden"), std::string::npos);
}

TEST(Harness, BackgroundAndForegroundReachTheApplication) {
  Harness h;
  struct App : Application {
    int launches = 0, backgrounds = 0, foregrounds = 0;
    bool launch() override {
      ++launches;
      return true;
    }
    void enterBackground() override { ++backgrounds; }
    void enterForeground() override { ++foregrounds; }
  } app;
  h.launch(app);
  h.toBackground();
  h.toForeground();
  // A second return without a background in between is still passed on, so the count reaches 2.
  h.toForeground();
  EXPECT_EQ(app.launches, 1);
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 2);
}

TEST(Harness, EachHarnessStartsFromACleanDirector) {
  {
    Harness h;
    h.runScene(Scene::create());
    // These two lines leave a stopped loop and a queued call behind, which the next harness must
    // not inherit.
    Director::instance().stopFrameLoop();
    Director::instance().runOnNextFrame([] { FAIL() << "a call queued by an earlier test ran"; });
  }
  Harness h;
  EXPECT_EQ(h.scene(), nullptr);
  EXPECT_TRUE(Director::instance().isFrameLoopRunning());
  h.runScene(Scene::create());
  // The frames give any leftover queued call the chance to run and fail the test.
  h.step(2);
  EXPECT_EQ(Director::instance().visibleSize(), Size(2048, 1536));
}
