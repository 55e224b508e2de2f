// The slot machine played through the harness, the way a player plays it:
// from the main menu through the casino chooser, spins with scripted draws,
// the paytable, the wallet, the back key and trips to the background. Every
// money check reads the balance back from the settings file on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/store/SettingsStore.h"
#include "game/scenes/casino/SlotMachineScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/game/GameSession.h"

using game::SceneId;
using game::testing::GameSession;
using Kind = eng::RecordingAudio::Kind;
using Phase = slotMachineScene::Phase;

namespace {

// Drives one game session for the tests below: enter() gets to the slot machine by real taps,
// spin() starts a round, until() and untilPhase() step frames, and the rest read state back.
// Scenes are looked up anew on each call, so slot() suits checks on whether the machine is still
// there, while a pointer kept by a test is good only until the scene is left.
class SlotGame {
 public:
  // The screen size decides where a reel stops: cells are 280/1536 of the height and the strip
  // moves one unit a millisecond, so the same draws show other symbols on another screen.
  explicit SlotGame(eng::Size screen = {2048, 1536}) : game(options(screen)) {}

  GameSession game;

  // An installed game with these values, launched, and the slot machine
  // entered from the main menu through the casino chooser.
  void enter(const std::map<std::string, int32_t>& ints = {},
             const std::map<std::string, bool>& bools = {}) {
    // The values have to be installed before the launch, as the game starts from them. The ASSERT
    // macros return from the function they stand in, which is why enter() returns void.
    game.install(ints, bools);
    game.launch();
    ASSERT_TRUE(game.h.tapText("enter casino"));
    eng::MenuItem* slotItem = chooserItem(1);  // close, slot machine, blackjack
    ASSERT_NE(slotItem, nullptr);
    ASSERT_TRUE(game.h.tap(slotItem));
    game.finishTransition();
    ASSERT_NE(slot(), nullptr);
  }

  slotMachineScene* slot() const { return game.layer<slotMachineScene>(SceneId::SlotMachine); }
  HelloWorld* mainMenu() const { return game.mainMenu(); }

  // "money" as the next start of the game will read it.
  int32_t moneyOnDisk() {
    // The default of -1 tells a missing entry from a stored balance of 0.
    return game.h.saved().getInt("money", -1);
  }

  bool spin() { return game.h.tap(slot()->spinButton()); }
  // Steps frames until `done` holds; false after `seconds`.
  bool until(const std::function<bool()>& done, double seconds = 10) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last. The default 10 seconds are 600 frames, well short of the 60 seconds
    // after which 3$ come in, so exact balances after a spin stay valid.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      game.h.step();
    }
    return done();
  }
  bool untilPhase(Phase phase) {
    // A phase that already holds ends the wait at once, so waiting for Idle means something only
    // after the spin has left it. The null check covers frames in which the slot scene is gone.
    return until([&] { return slot() && slot()->phase() == phase; });
  }
  // Reels count from 1 to 3; the result is a code from 1 to 12, or -1 for a boundary.
  int result(int reel) const { return slot()->reels().reel(reel).reelResult; }
  // Counts over the whole recording, start-up included. A test that cares about one step takes the
  // count before it and compares.
  int count(Kind kind) {
    int n = 0;
    for (const auto& e : game.h.audio().events()) n += e.kind == kind;
    return n;
  }

 private:
  // Static because it runs in the constructor's initializer list, while the session it configures
  // does not exist yet.
  static eng::Harness::Options options(eng::Size screen) {
    eng::Harness::Options o;
    o.frameSize = screen;
    return o;
  }
  eng::MenuItem* chooserItem(size_t index) const {
    eng::Node* chooser = game.menuDialog();
    std::vector<eng::MenuItem*> items;
    // The search covers the whole tree, so menus under the dialog turn up too; the walk up the
    // parents then keeps just the items inside the chooser.
    for (eng::Node* n : game.h.findAll([](eng::Node* n) {
           return dynamic_cast<eng::MenuItem*>(n) && dynamic_cast<eng::Menu*>(n->getParent());
         })) {
      // The walk stops at null before comparing, so a missing chooser matches nothing and the
      // result is nullptr, which enter() reports.
      for (eng::Node* p = n; p; p = p->getParent()) {
        if (p == chooser) items.push_back(static_cast<eng::MenuItem*>(n));
      }
    }
    return index < items.size() ? items[index] : nullptr;
  }
};

}  // namespace

TEST(SlotMachine, FromTheMainMenuThroughTheChooserAndBack) {
  SlotGame s;
  s.enter({{"money", 500}});
  slotMachineScene* slot = s.slot();
  EXPECT_EQ(slot->balanceLabel()->displayedText(), "500$");
  EXPECT_EQ(slot->countdownLabel()->getString(), "00:00");
  EXPECT_TRUE(slot->spinButton()->isEnabled());
  EXPECT_TRUE(slot->handle()->isEnabled());
  EXPECT_EQ(slot->phase(), Phase::Idle);
  // The spin loop waits paused on the music channel.
  EXPECT_EQ(s.count(Kind::PlayMusic), 1);
  EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());

  // From this tap on the scene is being left, so the slot pointer is not used again.
  ASSERT_TRUE(s.game.h.tap(slot->closeButton()));
  EXPECT_EQ(s.count(Kind::StopMusic), 1);
  EXPECT_TRUE(eng::Director::instance().isInTransition());
  s.game.h.advance(0.5);
  ASSERT_NE(s.mainMenu(), nullptr);
  EXPECT_EQ(s.game.balanceText(), "500$");
  EXPECT_EQ(s.moneyOnDisk(), 500);
}

TEST(SlotMachine, AScriptedSpinWins150) {
  // On an 800 x 480 phone these draws stop every reel on the 7.
  SlotGame s({800, 480});
  s.enter({{"money", 100}});
  s.game.h.random().push({0, 375, 225, 75});  // no forced win; the three spin times
  ASSERT_TRUE(s.spin());
  slotMachineScene* slot = s.slot();
  EXPECT_EQ(s.moneyOnDisk(), 99) << "the stake is saved at once";
  EXPECT_FALSE(slot->spinButton()->isVisible());
  EXPECT_FALSE(slot->handle()->isEnabled());
  EXPECT_EQ(s.game.played("audioCasino/slotMachineHandle.wav"), 1);
  ASSERT_TRUE(s.untilPhase(Phase::Spinning));
  EXPECT_TRUE(s.game.h.audio().isBackgroundMusicPlaying()) << "the spin loop plays";
  ASSERT_TRUE(s.untilPhase(Phase::Result));
  EXPECT_EQ(s.game.h.random().pending(), 0u);
  EXPECT_EQ(s.result(1), 7);
  EXPECT_EQ(s.result(2), 7);
  EXPECT_EQ(s.result(3), 7);
  EXPECT_EQ(s.game.played("audioCasino/slotMachineStop.wav"), 3);
  EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());
  EXPECT_TRUE(slot->resultLabel()->isVisible());
  EXPECT_EQ(slot->resultLabel()->getString(), "+ 150$");
  // The "pays in" window under the reels says it too, and keeps it until the next spin.
  EXPECT_EQ(slot->paysInLabel()->getString(), "150$");
  EXPECT_TRUE(s.game.h.isShown(slot->paysInLabel()));
  EXPECT_LT(slot->paysInLabel()->getPositionY(), 480.0f / 4) << "under the reels";
  EXPECT_EQ(s.game.played("audioCasino/slotMachineWon.wav"), 1);
  EXPECT_FALSE(slot->handle()->isEnabled()) << "still off while the win shows";
  // The win is saved when it is credited; the coin sounds when the label has
  // grown and shrunk again.
  EXPECT_EQ(s.moneyOnDisk(), 249);
  EXPECT_EQ(s.game.played("audio/coin2.wav"), 0);
  s.game.h.advance(2.0);
  EXPECT_EQ(s.game.played("audio/coin2.wav"), 0);
  ASSERT_TRUE(s.untilPhase(Phase::Idle));
  EXPECT_EQ(s.moneyOnDisk(), 249);
  EXPECT_EQ(slot->balanceLabel()->displayedText(), "249$");
  EXPECT_EQ(s.game.played("audio/coin2.wav"), 1);
  EXPECT_FALSE(slot->resultLabel()->isVisible());
  EXPECT_TRUE(slot->spinButton()->isVisible());
  EXPECT_TRUE(slot->spinButton()->isEnabled());
  EXPECT_TRUE(slot->handle()->isEnabled());
  EXPECT_EQ(slot->paysInLabel()->getString(), "150$");
  s.game.h.random().push({0, 0, 0, 0});
  ASSERT_TRUE(s.spin());
  EXPECT_EQ(slot->paysInLabel()->getString(), "") << "a new spin clears it";
}

// A finger on the handle pulls it down with it; let go after a short pull it
// springs back and nothing is staked, a long pull spins as a tap does.
TEST(SlotMachine, DraggingTheHandleDownPullsIt) {
  SlotGame s({1280, 720});
  s.enter({{"money", 100}});
  slotMachineScene* slot = s.slot();
  const eng::Vec2 rest = slot->handleRest();
  const eng::Size box = slot->handle()->getContentSize();
  const eng::Vec2 knob = slot->handle()->convertToWorldSpace({box.width / 2, box.height * 0.9f});
  const float travel = slot->handleTravel();

  // A short pull: the handle follows the finger, then goes back; no spin.
  s.game.h.touchDown(knob);
  s.game.h.touchMove({knob.x, knob.y - 0.2f * travel});
  EXPECT_FLOAT_EQ(slot->handle()->getPositionY(), rest.y - 0.2f * travel);
  s.game.h.touchUp({knob.x, knob.y - 0.2f * travel});
  s.game.h.advance(0.3);
  EXPECT_EQ(slot->handle()->getPosition(), rest);
  EXPECT_EQ(slot->phase(), Phase::Idle);
  EXPECT_EQ(s.moneyOnDisk(), 100);

  // A long pull, past the handle's own foot: it stops at the foot and spins.
  s.game.h.random().push({0, 0, 0, 0});
  s.game.h.touchDown(knob);
  for (int step = 1; step <= 6; ++step) {
    s.game.h.touchMove({knob.x, knob.y - step * 0.25f * travel});
    s.game.h.step();
  }
  EXPECT_FLOAT_EQ(slot->handle()->getPositionY(), rest.y - travel);
  s.game.h.touchUp({knob.x, knob.y - 1.5f * travel});
  EXPECT_EQ(slot->phase(), Phase::HandlePull);
  EXPECT_EQ(s.moneyOnDisk(), 99);
  EXPECT_EQ(s.game.played("audioCasino/slotMachineHandle.wav"), 1);
  ASSERT_TRUE(s.untilPhase(Phase::Spinning));
  EXPECT_EQ(slot->handle()->getPosition(), rest) << "back up when the reels start";
}

TEST(SlotMachine, AWinIsKeptByAPlayerWhoGoesWhileItShows) {
  // Every way out within the 2.2 s the label shows: the process killed, the
  // machine's "close", the back key, a trip to the background and back.
  enum class Way { Killed, Close, BackKey, Background };
  for (Way way : {Way::Killed, Way::Close, Way::BackKey, Way::Background}) {
    SCOPED_TRACE(static_cast<int>(way));
    SlotGame s({800, 480});
    s.enter({{"money", 100}});
    s.game.h.random().push({0, 375, 225, 75});  // all three reels on the 7: 150$
    ASSERT_TRUE(s.spin());
    ASSERT_TRUE(s.untilPhase(Phase::Result));
    s.game.h.step(6);  // a tenth of a second into the show
    switch (way) {
      case Way::Killed:
        break;  // the file on disk is what the next start reads
      case Way::Close:
        ASSERT_TRUE(s.game.h.tap(s.slot()->closeButton()));
        s.game.finishTransition();
        EXPECT_EQ(s.game.balanceText(), "249$");
        break;
      case Way::BackKey:
        s.game.h.pressBack();
        s.game.finishTransition();
        EXPECT_EQ(s.game.balanceText(), "249$");
        break;
      case Way::Background:
        s.game.h.toBackground();
        s.game.h.toForeground();
        ASSERT_TRUE(s.untilPhase(Phase::Idle));
        EXPECT_EQ(s.slot()->balanceLabel()->displayedText(), "249$");
        break;
    }
    EXPECT_EQ(s.moneyOnDisk(), 249);
    EXPECT_EQ(s.game.h.saved().getInt("statsSlotPaid", -1), 150);
  }
}

TEST(SlotMachine, TheWinLabelGrowsToTwiceAndMoreItsOwnScaleAndStaysOnScreen) {
  struct Case {
    eng::Size screen;
    std::initializer_list<uint32_t> draws;  // a win on that screen
  };
  const Case cases[] = {{{800, 480}, {0, 375, 225, 75}},  // 150$: "+ 150$" is the widest
                        {{1280, 720}, {7, 660, 0, 0}},
                        {{2048, 1536}, {7, 660, 0, 0}}};
  for (const Case& c : cases) {
    const eng::Size screen = c.screen;
    SCOPED_TRACE(screen.width);
    SlotGame s(screen);
    s.enter({{"money", 100}});
    s.game.h.random().push(c.draws);
    ASSERT_TRUE(s.spin());
    ASSERT_TRUE(s.untilPhase(Phase::Result));
    ASSERT_TRUE(s.slot()->wonRound());
    eng::Label* label = s.slot()->resultLabel();
    const float base = s.slot()->spinButton()->getScale();
    float largest = 0, top = 0;
    while (s.slot()->phase() == Phase::Result) {
      if (label->getScale() > largest) {
        largest = label->getScale();
        top = label->getWorldBoundingBox().maxY();
      }
      s.game.h.step();
    }
    EXPECT_NEAR(largest, 2.2f * base, 0.01f * base);
    EXPECT_LE(top, screen.height) << "the label's top is on the screen at its largest";
    EXPECT_NEAR(label->getScale(), base, 1e-4f) << "back at rest";
  }
}

TEST(SlotMachine, AForcedWinOnCode4) {
  // At 1280 x 720 reel 1 stops on code 4 after 1660 ms; reels 2 and 3 would
  // show other things at their own times, but run on until they show 4.
  SlotGame s({1280, 720});
  s.enter({{"money", 100}});
  // A first draw of 7 arms the forced win, where 0 leaves it off. Cells are 131.25 high here, so
  // 1660 ms are 12.65 cells: the 13th is nearest, one past a full turn, which is code 4.
  s.game.h.random().push({7, 660, 0, 0});
  ASSERT_TRUE(s.spin());
  ASSERT_TRUE(s.untilPhase(Phase::Spinning));
  // Checked while reel 1 still turns, because stopping on a boundary or the cherry would set it
  // back to 0.
  EXPECT_EQ(fakeWin, 1.0f);
  int frame = 0, reel2Stop = -1, reel3Stop = -1;
  const slot::SlotReels& reels = s.slot()->reels();
  // Stepped by hand rather than with until(), to note the frame in which each reel stops; -1 means
  // not stopped yet, and 600 frames bound the loop.
  while (s.slot()->phase() == Phase::Spinning && frame < 600) {
    s.game.h.step();
    ++frame;
    // This marks the real stop only because a reel that runs on for the forced win keeps its time
    // above 0; the check against 132 frames below depends on that.
    if (reel2Stop < 0 && reels.reel(2).timeLeft <= 0) reel2Stop = frame;
    if (reel3Stop < 0 && reels.reel(3).timeLeft <= 0) reel3Stop = frame;
  }
  ASSERT_EQ(s.result(1), 4);
  EXPECT_EQ(s.result(2), 4);
  EXPECT_EQ(s.result(3), 4);
  EXPECT_GT(reel2Stop, 132) << "2200 ms is 132 frames: reel 2 ran on past its time";
  EXPECT_LT(reel2Stop, reel3Stop);
  ASSERT_TRUE(s.untilPhase(Phase::Idle));
  EXPECT_EQ(s.moneyOnDisk(), 100 - 1 + 70);
}

TEST(SlotMachine, WithNoMoneyNothingSpinsUntilMoneyRegenerates) {
  SlotGame s;
  s.enter({{"money", 0}});
  slotMachineScene* slot = s.slot();
  EXPECT_FALSE(slot->spinButton()->isEnabled());
  EXPECT_FALSE(slot->handle()->isEnabled());
  // The results of these taps are ignored on purpose: what counts is that the phase and the
  // balance stay put.
  s.game.h.tap(slot->handle());
  s.game.h.tap(slot->spinButton());
  s.game.h.step();
  EXPECT_EQ(slot->phase(), Phase::Idle);
  EXPECT_EQ(s.moneyOnDisk(), 0);
  // A minute later 3$ have come in, and both work.
  s.game.h.advance(60);
  EXPECT_EQ(s.moneyOnDisk(), 3);
  EXPECT_TRUE(slot->spinButton()->isEnabled());
  EXPECT_TRUE(slot->handle()->isEnabled());
}

TEST(SlotMachine, TheLastDollarLostLeavesTheMachineOff) {
  SlotGame s;
  s.enter({{"money", 1}});
  // Cells are 280 high at this size. Reel 1 runs 1000 ms, 3.57 cells, and settles on the 4th above
  // code 1, the 7; reel 2 runs 2200 ms, 7.86 cells, and settles on the 8th, the 11.
  s.game.h.random().push({0, 0, 0, 0});  // 7, 11 and a boundary: nothing won
  ASSERT_TRUE(s.game.h.tap(s.slot()->handle()));
  EXPECT_EQ(s.moneyOnDisk(), 0);
  // A lost spin passes through Result as well, just without the label.
  ASSERT_TRUE(s.untilPhase(Phase::Result));
  EXPECT_FALSE(s.slot()->wonRound());
  EXPECT_FALSE(s.slot()->resultLabel()->isVisible());
  ASSERT_TRUE(s.untilPhase(Phase::Idle));
  EXPECT_EQ(s.moneyOnDisk(), 0);
  EXPECT_TRUE(s.slot()->spinButton()->isVisible());
  // The button comes back into view after each spin, but its being enabled depends on the balance,
  // here 0.
  EXPECT_FALSE(s.slot()->spinButton()->isEnabled());
  EXPECT_FALSE(s.slot()->handle()->isEnabled());
  EXPECT_EQ(s.game.played("audio/coin2.wav"), 0);
}

TEST(SlotMachine, MoneyComingInDuringASpinLeavesTheControlsOff) {
  SlotGame s;
  s.enter({{"money", 100}});
  s.game.h.advance(58);  // two seconds short of the next 3$
  ASSERT_TRUE(s.spin());
  // 100 less the stake of 1 plus the 3$ that came in. The limit of 4 seconds leaves room for the
  // two still missing.
  ASSERT_TRUE(s.until([&] { return s.moneyOnDisk() == 102; }, 4));
  // Without this the test could pass with the spin already over. Income enables the controls on an
  // idle machine, so it must not do so during a spin.
  EXPECT_NE(s.slot()->phase(), Phase::Idle);
  EXPECT_FALSE(s.slot()->handle()->isEnabled());
  EXPECT_FALSE(s.slot()->spinButton()->isVisible());
  ASSERT_TRUE(s.untilPhase(Phase::Idle));
  EXPECT_TRUE(s.slot()->handle()->isEnabled());
}

TEST(SlotMachine, BackKeyClosesThePaytableThenLeaves) {
  SlotGame s;
  s.enter({{"money", 100}});
  slotMachineScene* slot = s.slot();
  ASSERT_TRUE(s.game.h.tap(slot->paytableButton()));
  EXPECT_TRUE(slot->paytable()->isVisible());
  EXPECT_FALSE(slot->menu()->isEnabled());
  s.game.h.tap(slot->handle());  // the machine's menu is off under the paytable
  s.game.h.step();
  EXPECT_EQ(slot->phase(), Phase::Idle);
  EXPECT_EQ(s.moneyOnDisk(), 100);
  // The first press is used up by the paytable, so no transition may start; the second, with
  // nothing open, leaves the scene.
  s.game.h.pressBack();
  EXPECT_FALSE(slot->paytable()->isVisible());
  EXPECT_TRUE(slot->menu()->isEnabled());
  EXPECT_FALSE(eng::Director::instance().isInTransition());
  // Its own "close" does the same.
  ASSERT_TRUE(s.game.h.tap(slot->paytableButton()));
  ASSERT_TRUE(s.game.h.tap(slot->paytableClose()));
  EXPECT_FALSE(slot->paytable()->isVisible());
  EXPECT_TRUE(slot->menu()->isEnabled());
  s.game.h.pressBack();
  EXPECT_EQ(s.count(Kind::StopMusic), 1);
  s.game.finishTransition();
  EXPECT_NE(s.mainMenu(), nullptr);
  EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());
}

TEST(SlotMachine, BackKeyClosesTheWalletPanel) {
  SlotGame s;
  s.enter({{"money", 100}});
  slotMachineScene* slot = s.slot();
  ASSERT_TRUE(s.game.h.tap(slot->balanceLabel()));
  // The panel is a child of the scene only while it is open, so it has to be looked up again after
  // each opening.
  eng::Node* panel = slot->getChildByTag(slotMachineScene::kWalletDialogTag);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(slot->menu()->isEnabled());
  EXPECT_NE(s.game.findTextIn(panel, "online 3$/60sec"), nullptr);
  s.game.h.pressBack();
  EXPECT_EQ(slot->getChildByTag(slotMachineScene::kWalletDialogTag), nullptr);
  EXPECT_TRUE(slot->menu()->isEnabled());
  // The same scene is still there: the key closed the panel and did not leave the machine.
  EXPECT_EQ(s.slot(), slot);
  // Its own "close" does the same.
  ASSERT_TRUE(s.game.h.tap(slot->walletButton()));
  panel = slot->getChildByTag(slotMachineScene::kWalletDialogTag);
  ASSERT_TRUE(s.game.h.tap(s.game.findTextIn(panel, "close")));
  EXPECT_EQ(slot->getChildByTag(slotMachineScene::kWalletDialogTag), nullptr);
  EXPECT_TRUE(slot->menu()->isEnabled());
}

TEST(SlotMachine, LeavingInTheMiddleOfASpinAbandonsIt) {
  SlotGame s;
  s.enter({{"money", 100}});
  ASSERT_TRUE(s.spin());
  ASSERT_TRUE(s.untilPhase(Phase::Spinning));
  s.game.h.advance(1.0);
  EXPECT_TRUE(s.game.h.audio().isBackgroundMusicPlaying());
  s.game.h.pressBack();
  EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());
  s.game.finishTransition();
  ASSERT_NE(s.mainMenu(), nullptr);
  // Time for anything left of the spin to pay out or make a sound. The stake stays spent, so the
  // balance remains 99.
  s.game.h.advance(5);
  EXPECT_EQ(s.moneyOnDisk(), 99);
  EXPECT_EQ(s.game.balanceText(), "99$");
  EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());
}

TEST(SlotMachine, BackFromTheBackgroundCreditsAndKeepsTheIdleMachineQuiet) {
  SlotGame s;
  // Taken before enter(), whose frames move the clock on; the countdown then has a little under
  // ten minutes left and starts with "09".
  const int32_t now = static_cast<int32_t>(s.game.h.clock().nowSeconds());
  s.enter({{"money", 100}, {"lastAuction", now}, {"lastAuctionDay", s.game.h.clock().dayOfYear()}});
  slotMachineScene* slot = s.slot();
  EXPECT_EQ(slot->countdownLabel()->getString().substr(0, 2), "09");
  s.game.h.toBackground();
  // Each period brings 3$, so 4 * 3 = 12 and the balance becomes 112. The hour also outlasts the
  // countdown.
  s.game.h.passTime(3600);  // four offline periods of 15 minutes
  // Counted after going to the background, so just the return itself can add a resume.
  const int resumesBefore = s.count(Kind::ResumeMusic);
  s.game.h.toForeground();
  s.game.h.step();
  EXPECT_EQ(pinigu2, 112);
  EXPECT_EQ(s.moneyOnDisk(), 112);
  EXPECT_EQ(slot->balanceLabel()->displayedText(), "112$");
  EXPECT_EQ(slot->countdownLabel()->getString(), "00:00") << "the countdown is computed afresh";
  EXPECT_EQ(s.count(Kind::ResumeMusic), resumesBefore) << "no spin loop while the reels stand";
  EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());
}

TEST(SlotMachine, BackFromTheBackgroundDuringASpinTheLoopPlaysOn) {
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    SlotGame s;
    s.enter({{"money", 100}}, {{"sound", soundOn}});
    ASSERT_TRUE(s.spin());
    ASSERT_TRUE(s.untilPhase(Phase::Spinning));
    s.game.h.toBackground();
    EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());
    s.game.h.toForeground();
    // With the sound off the return must not start the loop, though the reels are turning.
    EXPECT_EQ(s.game.h.audio().isBackgroundMusicPlaying(), soundOn);
    ASSERT_TRUE(s.untilPhase(Phase::Idle));
    EXPECT_FALSE(s.game.h.audio().isBackgroundMusicPlaying());
    // No draws are scripted here, so the expected win is worked out from what the reels show.
    EXPECT_EQ(s.moneyOnDisk(),
              99 + slot::checkWinnings(s.result(1), s.result(2), s.result(3)).amount);
  }
}

TEST(SlotMachine, AHitchMidSpinLeavesEveryReelWhole) {
  // One frame of 2.5 s, as after a stall: every reel is still a closed strip
  // on screen, each symbol on its cell, and the spin settles as usual.
  SlotGame s({1280, 720});
  s.enter({{"money", 100}});
  ASSERT_TRUE(s.spin());
  ASSERT_TRUE(s.untilPhase(Phase::Spinning));
  s.game.h.step(5);
  // Goes straight to the director, as a harness step is a normal short frame. In 2.5 s a reel can
  // travel 2500 units, more than the whole strip of 12 * 131.25 = 1575, so a cell may have to wrap
  // more than once.
  eng::Director::instance().frame(2.5f);
  const float H = s.slot()->reels().reel(1).cellHeight();
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(testing::Message() << "reel " << n);
    std::vector<float> heights;
    for (size_t i = 0; i < 12; ++i) {
      const eng::Sprite* cell = s.slot()->reelCells(n)[i].get();
      const eng::Sprite* symbol = s.slot()->reelSymbols(n)[i].get();
      // Compared exactly, not within a tolerance: a symbol has to carry the very height and tilt
      // of the cell with the same index.
      EXPECT_EQ(symbol->getPosition().y, cell->getPositionY());
      EXPECT_EQ(symbol->getRotationX(), cell->getRotationX());
      heights.push_back(cell->getPositionY());
    }
    // Wrapping moves cells from bottom to top, so index order is no longer height order;
    // neighbours can be compared only once sorted.
    std::sort(heights.begin(), heights.end());
    EXPECT_GT(heights.front(), 0);
    for (size_t i = 1; i < heights.size(); ++i) EXPECT_NEAR(heights[i] - heights[i - 1], H, 0.05f);
  }
  ASSERT_TRUE(s.untilPhase(Phase::Idle));
  EXPECT_EQ(s.moneyOnDisk(),
            99 + slot::checkWinnings(s.result(1), s.result(2), s.result(3)).amount);
}

TEST(SlotMachine, TheCareerRecordCountsTheSpinItsStakeAndItsWin) {
  SlotGame s({800, 480});
  s.enter({{"money", 100}});
  s.game.h.random().push({0, 375, 225, 75});  // all three reels on the 7: 150$
  ASSERT_TRUE(s.spin());
  {
    const eng::SavedSettings disk = s.game.h.saved();
    EXPECT_EQ(disk.getInt("statsSlotSpins", -1), 1) << "saved with the stake";
    EXPECT_EQ(disk.getInt("statsSlotStaked", -1), 1);
    // Still the default: nothing has been written for winnings while the reels turn.
    EXPECT_EQ(disk.getInt("statsSlotPaid", -1), -1);
  }
  ASSERT_TRUE(s.untilPhase(Phase::Idle));
  // Read anew, since the earlier copy shows the file as it was when the stake was saved.
  const eng::SavedSettings disk = s.game.h.saved();
  EXPECT_EQ(disk.getInt("money"), 249);
  EXPECT_EQ(disk.getInt("statsSlotSpins", -1), 1);
  EXPECT_EQ(disk.getInt("statsSlotStaked", -1), 1);
  EXPECT_EQ(disk.getInt("statsSlotPaid", -1), 150) << "saved with the winnings";
}
