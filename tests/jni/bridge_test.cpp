// The host services over the recording bridge and the desktop's stand-in host.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/testing/FullDisk.h"
#include "engine/testing/Harness.h"
#include "game/platform/HostBridge.h"
#include "game/platform/HostServices.h"
#include "game/platform/ScoresFile.h"

namespace {

using Call = game::RecordingBridge::Call;

// Shared base for the host service tests. The GameSharing fields, the reward handler and the host
// bridge outlive a single test, so SetUp and TearDown reset them and each test installs the bridge
// it needs.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // -1 differs from the 0 that a missing score stores, so a test can tell "stored zero" from
    // "never stored".
    GameSharing::localPlayerScore = -1;
    GameSharing::requestIsBeingProcessed = false;
    GameSharing::requestCallback = nullptr;
    game::setRewardHandler([this] { ++rewards_; });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture is destroyed.
    game::setRewardHandler(nullptr);
    game::setHostBridge(nullptr);
    GameSharing::requestCallback = nullptr;
  }
  // Installs a fresh recording bridge and hands back a reference to it. Ownership moves to
  // setHostBridge, so the reference is good only until another bridge, or null, is installed.
  game::RecordingBridge& record() {
    auto bridge = std::make_unique<game::RecordingBridge>();
    auto* raw = bridge.get();
    game::setHostBridge(std::move(bridge));
    return *raw;
  }
  int rewards_ = 0;
};

TEST_F(BridgeTest, RecordingBridgeSeesEveryCallWithItsArguments) {
  auto& host = record();
  adsHelper::showInterstitial();
  LocalNotification::show("baggage auction is ready now", 7200, 2);
  LocalNotification::cancel(2);
  // The recording host answers false until told otherwise. Both queries appear in the expected
  // list, because asking is a recorded call too.
  EXPECT_FALSE(adsHelper::isRewardedAdReady());
  host.setRewardedReady(true);
  EXPECT_TRUE(adsHelper::isRewardedAdReady());
  EXPECT_EQ(host.calls(), (std::vector<Call>{
                              {"showInterstitialAd", "()V", {}},
                              {"showLocalNotification",
                               "(Ljava/lang/String;II)V",
                               {std::string("baggage auction is ready now"), 7200, 2}},
                              {"cancelLocalNotification", "(I)V", {2}},
                              {"isRewardedReady", "()Z", {}},
                              {"isRewardedReady", "()Z", {}},
                          }));
}

// Each leaderboard operation asks isGPGSupported first and stops there on false. With the service
// present, openLeaderboard names the board before the score is sent, since
// submitScoreToLeaderboard carries the score alone.
TEST_F(BridgeTest, LeaderboardCallsOnlyWhenTheServiceIsThere) {
  auto& host = record();
  GameSharing::SubmitScore(900, 0);
  EXPECT_EQ(host.methods(), std::vector<std::string>{"isGPGSupported"});
  host.clear();
  host.setServicesSupported(true);
  GameSharing::SubmitScore(900, 0);
  GameSharing::ShowLeaderboards(0);
  EXPECT_EQ(host.calls(), (std::vector<Call>{{"isGPGSupported", "()Z", {}},
                                             {"openLeaderboard", "(I)V", {0}},
                                             {"submitScoreToLeaderboard", "(I)V", {900}},
                                             {"isGPGSupported", "()Z", {}},
                                             {"openLeaderboard", "(I)V", {0}},
                                             {"openLeaderboardUI", "()V", {}}}));
}

TEST_F(BridgeTest, ScoreCallbackStoresTheScoreOrZeroAndRunsTheRequest) {
  auto& host = record();
  int runs = 0;
  GameSharing::requestIsBeingProcessed = true;
  GameSharing::requestCallback = [&] { ++runs; };
  callCppCallback();  // no collectScore on this host
  EXPECT_EQ(GameSharing::localPlayerScore, 0);
  EXPECT_FALSE(GameSharing::requestIsBeingProcessed);
  host.setCollectedScore(4321);
  callCppCallback();
  EXPECT_EQ(GameSharing::localPlayerScore, 4321);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(host.count("collectScore"), 2u);
  GameSharing::requestCallback = nullptr;
  callCppCallback();  // without a callback it only stores
  EXPECT_EQ(runs, 2);
}

TEST_F(BridgeTest, DeliveredRewardReachesTheHandlerOnce) {
  auto& host = record();
  host.deliverReward();
  EXPECT_EQ(rewards_, 1);
  game::setRewardHandler(nullptr);
  host.deliverReward();  // nobody listening: lost, nothing breaks
  EXPECT_EQ(rewards_, 1);
}

// Runs the same services over the desktop bridge, with a harness that supplies the clock and the
// data directory, and collects what is logged under the "host" tag.
class DesktopTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    harness_ = std::make_unique<eng::Harness>();
    harness_->runScene(eng::Scene::create());
    eng::setLogSink([this](const std::string& tag, const std::string& m) {
      if (tag == "host") log_.push_back(m);
    });
    game::setHostBridge(game::makeDesktopBridge(1.5f));
  }
  // The sink captures this fixture, so it is removed first. The bridge goes before the harness
  // because dropping it finishes a pending scores write into the harness's data directory.
  void TearDown() override {
    eng::setLogSink(nullptr);
    game::setHostBridge(nullptr);
    harness_.reset();
    BridgeTest::TearDown();
  }
  // Counts lines equal to the whole text; a line that merely contains it does not count.
  size_t logged(const std::string& text) const {
    size_t n = 0;
    for (const auto& line : log_) n += line == text;
    return n;
  }
  std::unique_ptr<eng::Harness> harness_;
  std::vector<std::string> log_;
};

TEST_F(DesktopTest, RewardedVideoIsReadyAndPaysAfterItsDelay) {
  EXPECT_TRUE(adsHelper::isRewardedAdReady());
  adsHelper::showRewardedAd();
  // The bridge was made with a delay of 1.5 seconds: at 1.2 nothing is paid, at 1.7 the reward has
  // come, and five more seconds bring no second one.
  harness_->advance(1.2);
  EXPECT_EQ(rewards_, 0);
  harness_->advance(0.5);
  EXPECT_EQ(rewards_, 1);
  harness_->advance(5);
  EXPECT_EQ(rewards_, 1);
}

TEST_F(DesktopTest, BestScoresAreKeptBesideTheSettings) {
  GameSharing::SubmitScore(300, 0);
  GameSharing::SubmitScore(200, 0);
  GameSharing::SubmitScore(50, 1);
  game::setHostBridge(game::makeDesktopBridge());  // a new process reads them back
  std::ifstream in(harness_->dataDir() / "scores");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "0 300\n0 200\n1 50\n") << "each board's few best, best first";

  // Opening board 0 makes it the one collectScore answers for, so the callback stores that board's
  // best, 300, rather than the 50 of board 1.
  game::hostBridge().callVoid("openLeaderboard", "(I)V", {0});
  callCppCallback();
  EXPECT_EQ(GameSharing::localPlayerScore, 300);
}

// A line that is not a score is skipped: the boards after it stay, and the
// next save keeps them.
TEST_F(DesktopTest, ABadLineInTheScoresFileLosesNoBoard) {
  const auto file = harness_->dataDir() / "scores";
  std::ofstream(file, std::ios::binary) << "1 500\nxx\n0 700\n2 900\n";
  game::setHostBridge(game::makeDesktopBridge());
  // Only lines logged from here on are counted, so the report of skipped lines has to come from
  // the submit or the save, not from making the bridge.
  log_.clear();
  GameSharing::SubmitScore(1234, 0);
  game::setHostBridge(nullptr);  // the write finishes
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "0 1234\n0 700\n1 500\n2 900\n") << "board 0 keeps its few best";
  EXPECT_EQ(logged("scores file " + file.string() + ": skipped 1 lines that are not scores; kept 3 boards"), 1u);
}

TEST(ScoresFile, EveryLineThatIsAScoreIsKept) {
  struct Case {
    std::string_view text;
    std::map<int32_t, int32_t> boards;
    size_t skipped;
  };
  // A board listed twice keeps its highest score, and the lower lines do not count as skipped. In
  // the fifth case five lines are refused: a score beyond int32, a plus sign, a third number, a
  // missing score and a leading space; the negative score is accepted. The case with a NUL byte
  // gives its length, 9, because the text would otherwise end at that byte.
  const Case cases[] = {
      {"0 300\n1 50\n", {{0, 300}, {1, 50}}, 0},
      {"1 500\nxx\n0 700\n2 900\n", {{0, 700}, {1, 500}, {2, 900}}, 1},
      {"0 300\r\n1 50", {{0, 300}, {1, 50}}, 0},  // another system's line ends, no last one
      {"0 300\n0 200\n0 400\n", {{0, 400}}, 0},
      {"0 99999999999\n1 +5\n2 5 6\n3\n 4 4\n5 -7\n", {{5, -7}}, 5},
      {std::string_view("0 1\0\n1 2\n", 9), {{1, 2}}, 1},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    // No case expects 99, so a parse that leaves the count unset fails.
    size_t skipped = 99;
    EXPECT_EQ(game::parseScores(c.text, &skipped), c.boards) << c.text;
    EXPECT_EQ(skipped, c.skipped) << c.text;
  }
}

TEST_F(DesktopTest, AFullDiskKeepsTheOldScoresWhole) {
  GameSharing::SubmitScore(100, 0);
  // Replacing the bridge finishes the first save before the file limit applies.
  game::setHostBridge(game::makeDesktopBridge(1.5f));  // "0 100" is on disk
  const auto file = harness_->dataDir() / "scores";
  // With files limited to 3 bytes the second save must fail. The log is checked inside the
  // callback, which reports through its return value: 0 when the single line is the save failure.
  const int code = eng::runWithFilesLimitedTo(3, [this] {
    GameSharing::SubmitScore(500, 0);  // "0 500\n" does not fit
    log_.clear();
    game::setHostBridge(nullptr);  // the process ends: its write finishes first
    return log_.size() == 1 && log_[0].find("could not save") == 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "0 100\n");
  // A failed save leaves no temporary file beside the untouched scores.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

// The last argument of show identifies the reminder: cancel takes it, and showing again under the
// same one replaces the text and the time. So of the two set for 10 and 20 seconds under 2, only
// the newer appears by 25.
TEST_F(DesktopTest, NotificationsFallDueUnlessCancelledOrReplaced) {
  LocalNotification::show("first", 60, 2);
  LocalNotification::show("other", 30, 3);
  LocalNotification::cancel(3);
  harness_->advance(59);
  EXPECT_EQ(logged("notification: first"), 0u);
  harness_->advance(2);
  EXPECT_EQ(logged("notification: first"), 1u);
  EXPECT_EQ(logged("notification: other"), 0u);

  LocalNotification::show("old text", 10, 2);
  LocalNotification::show("new text", 20, 2);
  harness_->advance(25);
  EXPECT_EQ(logged("notification: old text"), 0u);
  EXPECT_EQ(logged("notification: new text"), 1u);
}

// A reminder is due in wall time: minimised, the frame loop stands still while
// the host goes on calling the director, and the reminder shows on time.
TEST_F(DesktopTest, ANotificationFallsDueInWallTimeWhileTheGameIsAway) {
  LocalNotification::show("ready", 603, 2);
  eng::Director::instance().stopFrameLoop();
  // 602 seconds is one short of the 603 asked for; the next passTime(1) reaches it exactly.
  harness_->passTime(602);
  harness_->step();
  EXPECT_EQ(logged("notification: ready"), 0u);
  harness_->passTime(1);
  harness_->step();
  EXPECT_EQ(logged("notification: ready"), 1u) << "shown while away";
  eng::Director::instance().startFrameLoop();
  // Running frames for longer than the original 603 seconds would expose a second showing counted
  // in frame time.
  harness_->advance(700);
  EXPECT_EQ(logged("notification: ready"), 1u) << "once";

  // A clock set back does not bring an old reminder forward, nor show it twice.
  LocalNotification::show("later", 60, 2);
  harness_->passTime(-3600);
  // An hour back and 120 seconds on leaves the clock 3480 seconds before the moment of asking, so
  // the reminder is not due. Putting the hour back makes it 120 seconds after, past the 60.
  harness_->advance(120);
  EXPECT_EQ(logged("notification: later"), 0u);
  harness_->passTime(3600);
  harness_->step();
  EXPECT_EQ(logged("notification: later"), 1u);
}

}  // namespace
