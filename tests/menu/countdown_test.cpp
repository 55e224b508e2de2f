// The wait between auctions as the main menu shows it.
#include "game/economy/Countdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/Platform.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/specials/SpecialsScene.h"
#include "tests/game/GameSession.h"

using game::testing::GameSession;

namespace {
const eng::Color3B kGreen{0, 255, 0}, kBlack{0, 0, 0};

// An installed game whose last auction ended `ago` seconds before the clock's now.
void auctionEnded(GameSession& game, int64_t ago, int timeTier = 0) {
  // The clock is read here, so a test that wants another date must set it before this call. The
  // saved day is today's even if `ago` reaches back past midnight, so the elapsed seconds alone
  // decide the wait.
  const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
  game.install({{"lastAuction", static_cast<int32_t>(now - ago)},
                {"lastAuctionDay", game.h.clock().dayOfYear()},
                {"tier21", timeTier},
                {"tier22", timeTier},
                {"tier23", timeTier},
                {"tier24", timeTier}});
}
}  // namespace

TEST(Countdown, FromAFinishedAuctionToTheNextOne) {
  struct Row {
    int tier;
    const char* start;
    double wait;
  };
  for (const Row& r : {Row{0, "10:00", 600}, Row{5, "01:00", 60}, Row{2, "06:00", 360}}) {
    SCOPED_TRACE(r.tier);
    GameSession game;
    auctionEnded(game, 0, r.tier);
    // No frame runs at launch, so the label shows the full wait and the frames below count from
    // zero. For tier 0 the wait is 36000 frames; after 35999 of them 1/60 s is left, which the
    // label cuts down to 00:00 while it stays black.
    game.launch(0);
    EXPECT_EQ(game.countdownText(), r.start);
    EXPECT_EQ(game.countdownColour(), kBlack);
    game.bridge().clear();
    // Sixty frames a second count true seconds: one frame before the end it still runs.
    game.h.step(static_cast<int>(r.wait * 60) - 1);
    EXPECT_EQ(game.countdownText(), "00:00");  // under a second left
    EXPECT_EQ(game.countdownColour(), kBlack);
    EXPECT_EQ(game.played("audio/ENDLINE.WAV"), 0);
    // This single frame must bring the colour, the sound and the withdrawal of the reminder
    // together. The five seconds after it show that a countdown resting at zero does not start the
    // sound again.
    game.h.step(1);
    EXPECT_EQ(game.countdownColour(), kGreen);
    EXPECT_EQ(game.played("audio/ENDLINE.WAV"), 1);
    EXPECT_EQ(game.hostCalls("cancelLocalNotification"), 1u);
    game.h.advance(5);
    EXPECT_EQ(game.played("audio/ENDLINE.WAV"), 1);
  }
}

// The desktop's reminder, as a player meets it: due 603 s after the auction
// ended, shown while the game is minimised; withdrawn when the countdown runs
// out in the game first.
TEST(Countdown, TheDesktopReminderCountsWallTimeAndTheCountdownWithdrawsIt) {
  struct Row {
    const char* name;
    int64_t awaySeconds;  // minimised right after the auction, for this long
    size_t shownWhileAway, shown;
  };
  // With the reminder due at 603 s, 700 s away passes that point and 300 s does not; 0 s skips the
  // minimising altogether.
  for (const Row& r : {Row{"away all the wait", 700, 1, 1}, Row{"away half the wait", 300, 0, 0},
                       Row{"in the game all the wait", 0, 0, 0}}) {
    SCOPED_TRACE(r.name);
    GameSession game;
    std::vector<std::string> shown;
    // The desktop bridge's notification can be observed as a log line, so counting these lines
    // counts the reminders shown.
    eng::setLogSink([&](const std::string& tag, const std::string& line) {
      if (tag == "host" && line == "notification: baggage auction is ready now")
        shown.push_back(line);
    });
    game::setHostBridge(game::makeDesktopBridge());
    auctionEnded(game, 0);
    game.launch(0);
    game::economy::endAuction();  // what leaving the reveal does
    if (r.awaySeconds > 0) {
      game.h.toBackground();
      for (int64_t s = 0; s < r.awaySeconds; ++s) {
        game.h.passTime(1);
        game.h.step();  // the host keeps calling in while the loop stands still
      }
      EXPECT_EQ(shown.size(), r.shownWhileAway);
      game.h.toForeground();
    }
    // Longer than 603 s, so a reminder still pending would show itself here. After 300 s away the
    // countdown has 300 s left; it ends at 600 s, three seconds before the reminder is due, and
    // withdraws it.
    game.h.advance(700);
    EXPECT_EQ(game.countdownText(), "00:00");
    EXPECT_EQ(shown.size(), r.shown);
    // The sink refers to `shown`, which is destroyed before `game`. Left in place, it could push a
    // late log line into a dead vector.
    eng::setLogSink(nullptr);
  }
}

TEST(Countdown, TenSecondsOfFramesAreTenSeconds) {
  GameSession game;
  // 403 s have passed, which leaves 197 of the 600 s, or 3 minutes 17 seconds.
  auctionEnded(game, 600 - 197);
  game.launch(0);
  EXPECT_EQ(game.countdownText(), "03:17");
  game.h.advance(10);
  EXPECT_EQ(game.countdownText(), "03:07");
}

TEST(Countdown, TheWaitDialogCopyStaysWhileTheBarCounts) {
  GameSession game;
  auctionEnded(game, 100);
  game.launch(0);
  EXPECT_EQ(game.countdownText(), "08:20");
  ASSERT_TRUE(game.h.tapText("enter auction"));  // during the wait: the wait dialog
  ASSERT_NE(game.menuDialog(), nullptr);
  EXPECT_FALSE(eng::Director::instance().isInTransition());
  // The dialog takes the remaining time once, when it opens: 500 s, or 08:20. Ten seconds later
  // the bar has moved on to 08:10 and the dialog must still hold the old text.
  EXPECT_NE(game.findTextIn(game.menuDialog(), "08:20"), nullptr);
  game.h.advance(10);
  EXPECT_EQ(game.countdownText(), "08:10");
  EXPECT_NE(game.findTextIn(game.menuDialog(), "08:20"), nullptr);
}

TEST(Countdown, AnAvailableAuctionOpensFromTheMainMenu) {
  GameSession game;
  game.launch();
  ASSERT_TRUE(game.h.tapText("enter auction"));
  EXPECT_EQ(game.menuDialog(), nullptr);
  EXPECT_TRUE(eng::Director::instance().isInTransition());
  game.h.advance(0.5);
  EXPECT_FALSE(eng::Director::instance().isInTransition());
  EXPECT_NE(game.h.scene()->getChildByTag(55), nullptr);
}

TEST(Countdown, ANewDayEndsTheWaitInTheMainMenu) {
  // A day in June, and New Year's Eve, whose next day is day 0 of the year.
  for (int month : {6, 12}) {
    SCOPED_TRACE(month);
    GameSession game;
    // This has to come before auctionEnded, which takes both the second and the day from the
    // clock.
    game.h.clock().set(GameSession::localTime(2026, month, month == 6 ? 10 : 31, 23, 59));
    auctionEnded(game, 0);
    game.launch(0);
    EXPECT_EQ(game.countdownText(), "10:00");
    game.h.toBackground();
    game.h.passTime(120);  // 00:01 the next day
    game.h.toForeground();
    // Days count from 0, so New Year's Eve 2026 is day 364 and the next day is 0. A test for a
    // larger day number would miss this change.
    if (month == 12) {
      EXPECT_EQ(game.h.clock().dayOfYear(), 0);
    }
    // Only 120 of the 600 s have passed, which by seconds alone would leave 08:00. The change of
    // day is what ends the wait.
    EXPECT_EQ(game.countdownText(), "00:00");
    EXPECT_EQ(game.countdownColour(), kGreen);
    // The early end is also saved, as an auction 900 s ago. That is longer than the full 600 s
    // wait, so a later reading of the saved time finds the wait over too.
    EXPECT_EQ(game.h.saved().getInt("lastAuction"),
              static_cast<int32_t>(game.h.clock().nowSeconds() - 900));
  }
}

TEST(Countdown, TheSameDayKeepsCounting) {
  GameSession game;
  game.h.clock().set(GameSession::localTime(2026, 6, 10, 12, 0));
  auctionEnded(game, 0);
  game.launch();
  game.h.toBackground();
  game.h.passTime(120);
  game.h.toForeground();
  EXPECT_EQ(game.countdownText(), "08:00");
  EXPECT_EQ(game.countdownColour(), kBlack);
}

TEST(Countdown, AClockSetBackMakesTheAuctionAvailable) {
  GameSession game;
  auctionEnded(game, 60);
  game.launch(0);
  EXPECT_EQ(game.countdownText(), "09:00");
  game.h.toBackground();
  game.h.passTime(-3600);
  game.h.toForeground();
  // The saved auction now lies 3540 s in the future. Taken literally that would mean a wait of
  // 4140 s, so a negative elapsed time ends the wait instead, and the saved time is moved behind
  // the new clock.
  EXPECT_EQ(game.countdownText(), "00:00");
  EXPECT_EQ(game.h.saved().getInt("lastAuction"),
            static_cast<int32_t>(game.h.clock().nowSeconds() - 900));
}

TEST(Countdown, AnEndedAuctionSchedulesTheReminderOfTheTimeTier) {
  for (int tier : {0, 5}) {
    SCOPED_TRACE(tier);
    GameSession game;
    game.install({{"tier21", tier}, {"tier22", tier}, {"tier23", tier}, {"tier24", tier}});
    game.launch();
    game.bridge().clear();
    game::economy::endAuction();
    const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
    EXPECT_EQ(game.h.saved().getInt("lastAuction"), now);
    EXPECT_EQ(game.h.saved().getInt("lastAuctionDay"), game.h.clock().dayOfYear());
    using Call = game::RecordingBridge::Call;
    // The arguments are the text, the delay in seconds and the reminder's id. The delay is the
    // tier's wait plus 3 s: 600 + 3 or 60 + 3.
    const std::vector<Call> expected = {
        {"showLocalNotification",
         "(Ljava/lang/String;II)V",
         {std::string("baggage auction is ready now"), tier == 0 ? 603 : 63, 2}}};
    EXPECT_EQ(game.bridge().calls(), expected);
  }
}

TEST(Countdown, TheLongReminderIsDueAfterTwoDaysUnderItsOwnId) {
  using Call = game::RecordingBridge::Call;
  // 172800 s is 48 hours. Id 1 differs from the 2 of the auction-ready reminder, so cancelling one
  // leaves the other pending. Both scenes must make exactly these calls.
  const std::vector<Call> expected = {
      {"showLocalNotification",
       "(Ljava/lang/String;II)V",
       {std::string("baggage auction is waiting for you"), 172800, 1}},
      {"cancelLocalNotification", "(I)V", {1}}};
  for (bool inSpecials : {false, true}) {
    SCOPED_TRACE(inSpecials ? "specials" : "main menu");
    GameSession game;
    game.launch();
    if (inSpecials) {
      game.mainMenu()->openSpecials(nullptr);
      game.finishTransition();
      ASSERT_NE(game.specials(), nullptr);
    }
    // Cleared only after the scene change, so that host calls made while launching or entering the
    // specials do not count.
    game.bridge().clear();
    if (inSpecials) {
      game.specials()->showNotification();
      game.specials()->cancelNotification();
    } else {
      game.mainMenu()->showNotification();
      game.mainMenu()->cancelNotification();
    }
    EXPECT_EQ(game.bridge().calls(), expected);
  }
}
