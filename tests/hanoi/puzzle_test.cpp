// The Tower of Hanoi as a player meets it: rings dragged with real touch
// events, the rating stored on disk, the rules popup, the back key, and the
// wallet and countdown of the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/nodes/Label.h"
#include "game/ui/SceneKit.h"
#include "tests/hanoi/HanoiSession.h"

using game::testing::GameSession;
using game::ui::displayedHeight;
using game::ui::displayedWidth;
using namespace hanoi_test;

namespace {

// Plays the puzzle through real touch events and checks the result in three places: the scene's
// nodes, its board and the values written to disk. The tests build their own GameSession, and
// where one loops over cases it builds a fresh one per case, so no store or sound count carries
// over. The usual path is openPuzzle, then drags between towers, then a look at the board, the
// sound counts and storedOnDisk. Time moves when a test advances the harness, so the one-second
// wait after a win can be probed from both sides.
constexpr float W = 2048, H = 1536;  // the harness's frame
constexpr const char* kWrong = "audioHanoi/wrong.WAV";
constexpr const char* kDown = "audioHanoi/down.WAV";
constexpr const char* kFound = "audioHanoi/found_sound.wav";

// The smallest ring to the middle and back, `pairs` times: two wasted moves each.
std::vector<Move> detours(int pairs) {
  // Each pair ends where it began, so solution() still applies afterwards. The smallest ring may
  // lie on any other, which keeps both moves legal.
  std::vector<Move> moves;
  for (int i = 0; i < pairs; ++i) {
    moves.emplace_back(Tower::Left, Tower::Middle);
    moves.emplace_back(Tower::Middle, Tower::Left);
  }
  return moves;
}

}  // namespace

TEST(Hanoi, BoardStartsWithTheRingsStackedOnTheLeftTower) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 8);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(game.h.scene()->getChildByTag(77), s);
  // The layout is designed for a height of 960, so here the scale is 1536 / 960 = 1.6 and a tower
  // of 700 is shown 1120 high.
  const float scale = H / 960;
  const float xs[] = {W / 5, W / 2, W * 4 / 5};
  for (int t = 0; t < 3; ++t) {
    eng::Sprite* tower = s->tower(static_cast<Tower>(t));
    EXPECT_EQ(tower->getTag(), HanoiScene::kTowerTags[t]);
    EXPECT_NEAR(tower->getPositionX(), xs[t], 0.01);
    // The top edge lies at 1536 - 126.4 = 1409.6, which puts the foot 1120 lower, at 289.6.
    EXPECT_NEAR(tower->getBoundingBox().maxY(), H - H * 79 / 960, 0.01);  // top edge
    EXPECT_NEAR(displayedHeight(tower), 700 * scale, 0.01);
  }
  EXPECT_EQ(s->tower(Tower::Right)->textureRect(), eng::Rect(54, 290, 54, 700));
  // Carries the height at which the next ring must rest: first the tower's foot, then the top edge
  // of the ring just checked. A gap or an overlap anywhere in the stack fails at the ring where it
  // starts.
  float below = s->tower(Tower::Left)->getBoundingBox().minY();  // the foot
  // Ring 1 is the widest and lies at the bottom: 440 * 1.6 = 704 on screen, down to 160 * 1.6 =
  // 256 for ring 8. A higher ring number therefore means a smaller ring.
  const float widths[] = {440, 400, 360, 320, 280, 240, 200, 160};
  for (int r = 1; r <= 8; ++r) {
    SCOPED_TRACE(r);
    eng::Sprite* ring = s->ring(r);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getTag(), r);
    EXPECT_EQ(ring->getLocalZOrder(), 5);
    EXPECT_NEAR(displayedWidth(ring), widths[r - 1] * scale, 0.01);
    EXPECT_NEAR(ring->getPositionX(), W / 5, 0.01);
    EXPECT_NEAR(ring->getBoundingBox().minY(), below, 0.01);
    below = ring->getBoundingBox().maxY();
  }
  // "close" and " ???" at the right edge, the countdown at the top right.
  EXPECT_NEAR(s->closeItem()->getPositionX(), W - displayedWidth(s->closeItem()), 0.01);
  EXPECT_NEAR(s->closeItem()->getPositionY(), H / 4, 0.01);
  EXPECT_NEAR(displayedHeight(s->closeItem()), H / 18, 0.5);
  EXPECT_EQ(s->rulesItem()->displayedText(), " ???");
  EXPECT_NEAR(s->rulesItem()->getPositionY(), H / 2, 0.01);
  EXPECT_EQ(s->auctionIcon()->picture(), "auctionWhite.png");
  EXPECT_NEAR(displayedHeight(s->auctionIcon()), H / 10, 0.5);
  EXPECT_EQ(s->countdownLabel()->getString(), "00:00");
}

TEST(Hanoi, TheOptimalSolutionGivesFiveStarsOnDiskAndTheMainMenuAfterOneSecond) {
  for (int n = 3; n <= 8; ++n) {
    SCOPED_TRACE(n);
    GameSession game;
    HanoiScene* s = openPuzzle(game, n);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->board().rings(), n);
    const std::vector<Move> moves = solution(n);
    ASSERT_EQ(moves.size(), static_cast<size_t>((1 << n) - 1));
    ASSERT_TRUE(play(game, moves));

    EXPECT_EQ(s->state(), HanoiScene::State::Finished);
    EXPECT_EQ(s->board().stack(Tower::Right).size(), static_cast<size_t>(n));
    EXPECT_EQ(storedOnDisk(game, "stars"), 5);
    EXPECT_EQ(game.played(kDown), static_cast<int>(moves.size()));
    EXPECT_EQ(game.played(kFound), 1);

    game.h.advance(0.95);
    EXPECT_EQ(puzzle(game), s);
    EXPECT_FALSE(eng::Director::instance().isInTransition());
    game.h.advance(0.1);
    game.finishTransition();
    EXPECT_NE(game.mainMenu(), nullptr);
  }
}

TEST(Hanoi, LongerSolutionsAreRatedByTheTable) {
  struct Row {
    int n;
    int wastedPairs;
    int stars;
  };
  const Row rows[] = {{3, 2, 4}, {3, 3, 3}, {3, 16, 0}, {4, 7, 2}, {5, 14, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n * 100 + r.wastedPairs);
    GameSession game;
    HanoiScene* s = openPuzzle(game, r.n);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(play(game, detours(r.wastedPairs)));
    ASSERT_TRUE(play(game, solution(r.n)));
    EXPECT_EQ(s->board().moves(), (1 << r.n) - 1 + 2 * r.wastedPairs);
    EXPECT_EQ(storedOnDisk(game, "stars"), r.stars);
    // The finished second shows the same stars, and the moves against the fewest.
    ASSERT_NE(s->shownStars(), nullptr);
    EXPECT_TRUE(game.h.isShown(s->shownStars()));
    EXPECT_EQ(s->shownStars()->earned(), r.stars);
    EXPECT_EQ(s->shownStars()->total(), 5);
    const std::string line = "moves: " + std::to_string(s->board().moves()) +
                             ", fewest possible: " + std::to_string((1 << r.n) - 1);
    EXPECT_NE(game.findTextIn(s->getChildByTag(HanoiScene::kStarsTag), line), nullptr) << line;
  }
}

TEST(Hanoi, AnIllegalDropPlaysTheWrongSoundAndCountsNothing) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 3);
  ASSERT_NE(s, nullptr);
  drag(game, Tower::Left, Tower::Middle);  // ring 3, the smallest
  const eng::Vec2 ring2 = s->ring(2)->getPosition();
  drag(game, Tower::Left, Tower::Middle);  // ring 2 onto ring 3
  EXPECT_EQ(game.played(kWrong), 1);
  EXPECT_EQ(game.played(kDown), 1);
  EXPECT_EQ(s->board().moves(), 1);
  EXPECT_EQ(s->board().stack(Tower::Left), (std::vector<int>{1, 2}));
  EXPECT_EQ(s->ring(2)->getLocalZOrder(), 5);
  EXPECT_EQ(paimtasZiedas, 0);
  // It flies back and shakes to either side of its place before it stands there again.
  EXPECT_NE(s->ring(2)->getPosition(), ring2) << "seen on its way back";
  float left = ring2.x, right = ring2.x;
  for (int frame = 0; frame < 30; ++frame) {
    game.h.step();
    if (s->ring(2)->getPositionY() == ring2.y) {
      left = std::min(left, s->ring(2)->getPositionX());
      right = std::max(right, s->ring(2)->getPositionX());
    }
  }
  EXPECT_LT(left, ring2.x);
  EXPECT_GT(right, ring2.x);
  EXPECT_EQ(s->ring(2)->getPosition(), ring2);

  // Dropped in the open: back, silently.
  game.h.touchDown(centreOf(s->ring(2)));
  game.h.touchMove({W / 2, 40});
  game.h.touchUp({W / 2, 40});
  EXPECT_EQ(s->ring(2)->getPosition(), ring2);
  EXPECT_EQ(game.played(kWrong), 1);
  EXPECT_EQ(s->board().moves(), 1);
}

TEST(Hanoi, ARingUnderAnotherCannotBeTaken) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 3);
  ASSERT_NE(s, nullptr);
  const eng::Vec2 ring1 = s->ring(1)->getPosition();
  // Ring 1 is the bottom one and is touched directly, because drag() would pick up the top ring.
  // The missing pick-up sound shows that the drag never began, rather than being undone on
  // release.
  game.h.touchDown(centreOf(s->ring(1)));
  game.h.touchMove(centreOf(s->tower(Tower::Right)));
  game.h.touchUp(centreOf(s->tower(Tower::Right)));
  EXPECT_EQ(s->ring(1)->getPosition(), ring1);
  EXPECT_EQ(s->board().moves(), 0);
  EXPECT_EQ(game.played("audioHanoi/up.WAV"), 0);
}

TEST(Hanoi, ADropOverBothOtherTowersGoesToTheFirstCandidate) {
  struct Row {
    std::vector<Move> before;
    Tower from, a, b;  // ring 3 is let go half way between towers a and b
    Tower expected;
  };
  // From the left: the middle before the right. From the right: the left before the middle.
  const Row rows[] = {
      {{}, Tower::Left, Tower::Middle, Tower::Right, Tower::Middle},
      {{{Tower::Left, Tower::Right}}, Tower::Right, Tower::Left, Tower::Middle, Tower::Left}};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.from));
    GameSession game;
    HanoiScene* s = openPuzzle(game, 3);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(play(game, r.before));
    ASSERT_EQ(s->board().top(r.from), 3);
    const eng::Vec2 between = (centreOf(s->tower(r.a)) + centreOf(s->tower(r.b))) * 0.5f;
    game.h.touchDown(centreOf(s->ring(3)));
    game.h.touchMove(between);
    ASSERT_TRUE(s->ring(3)->getBoundingBox().intersectsRect(s->tower(r.a)->getBoundingBox()));
    ASSERT_TRUE(s->ring(3)->getBoundingBox().intersectsRect(s->tower(r.b)->getBoundingBox()));
    game.h.touchUp(between);
    EXPECT_EQ(s->board().top(r.expected), 3);
    EXPECT_NEAR(s->ring(3)->getPositionX(), s->tower(r.expected)->getPositionX(), 0.01);
    EXPECT_EQ(s->board().moves(), static_cast<int>(r.before.size()) + 1);
  }
}

TEST(Hanoi, AllRingsOnTheMiddleTowerDoNotFinish) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 4);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(play(game, solution(4, Tower::Left, Tower::Middle)));
  EXPECT_EQ(s->board().stack(Tower::Middle).size(), 4u);
  EXPECT_EQ(s->state(), HanoiScene::State::Idle);
  game.h.advance(2);
  EXPECT_EQ(puzzle(game), s);
  EXPECT_EQ(storedOnDisk(game, "stars"), -1);
  EXPECT_EQ(game.played(kFound), 0);
  // On to the right-hand tower: 30 moves for 4 rings, 2 stars.
  ASSERT_TRUE(play(game, solution(4, Tower::Middle, Tower::Right)));
  EXPECT_EQ(s->state(), HanoiScene::State::Finished);
  EXPECT_EQ(storedOnDisk(game, "stars"), 2);
}

TEST(Hanoi, TouchesAreIgnoredWhileTheRulesPopupIsOpen) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 3);
  ASSERT_NE(s, nullptr);
  // Opening the rules disables the scene's menu and stops ring drags. The same drag is tried
  // before and after closing, so the popup is the one thing that differs.
  ASSERT_TRUE(game.h.tap(s->rulesItem()));
  eng::Node* popup = s->getChildByTag(HanoiScene::kRulesTag);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), 99);
  EXPECT_FALSE(s->menu()->isEnabled());
  const eng::Vec2 at = s->ring(3)->getPosition();
  drag(game, Tower::Left, Tower::Middle);
  EXPECT_EQ(s->ring(3)->getPosition(), at);
  EXPECT_EQ(s->board().moves(), 0);
  EXPECT_EQ(game.played("audioHanoi/up.WAV"), 0);

  // The search is limited to the popup because the scene has a "close" item of its own, which
  // would leave the puzzle.
  ASSERT_TRUE(game.h.tap(game.findTextIn(popup, "close")));
  EXPECT_EQ(s->getChildByTag(HanoiScene::kRulesTag), nullptr);
  EXPECT_TRUE(s->menu()->isEnabled());
  drag(game, Tower::Left, Tower::Middle);
  EXPECT_EQ(s->board().moves(), 1);
  EXPECT_EQ(puzzle(game), s);  // the popup's "close" closed the popup, not the game
}

TEST(Hanoi, CloseAndTheBackKeyLeaveForTheMainMenuAtAnyTime) {
  enum class When { Idle, MidDrag, RulesOpen, Finished, CloseButton };
  for (When when :
       {When::Idle, When::MidDrag, When::RulesOpen, When::Finished, When::CloseButton}) {
    SCOPED_TRACE(static_cast<int>(when));
    GameSession game;
    HanoiScene* s = openPuzzle(game, 3);
    ASSERT_NE(s, nullptr);
    if (when == When::MidDrag) {
      game.h.touchDown(centreOf(s->ring(3)));
      game.h.touchMove({W / 2, H / 2});
    }
    if (when == When::RulesOpen) s->describeCallback(nullptr);
    if (when == When::Finished) {
      ASSERT_TRUE(play(game, solution(3)));
      game.h.advance(0.5);  // in the finished second
    }
    if (when == When::CloseButton) {
      ASSERT_TRUE(game.h.tap(s->closeItem()));
    } else {
      game.h.pressBack();
    }
    ASSERT_TRUE(eng::Director::instance().isInTransition());
    game.finishTransition();
    eng::Scene* menu = game.h.scene();
    ASSERT_NE(game.mainMenu(), nullptr);
    // The end of the finished second does not switch a second time.
    game.h.advance(1.5);
    EXPECT_EQ(game.h.scene(), menu);
    EXPECT_FALSE(eng::Director::instance().isInTransition());
  }
}

TEST(Hanoi, TheFinishedSecondTakesNoRing) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 3);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(play(game, solution(3)));
  ASSERT_EQ(s->state(), HanoiScene::State::Finished);
  const eng::Vec2 at = s->ring(3)->getPosition();
  drag(game, Tower::Right, Tower::Middle);
  drag(game, Tower::Right, Tower::Left);
  EXPECT_EQ(s->ring(3)->getPosition(), at);
  EXPECT_EQ(s->board().moves(), 7);
  EXPECT_EQ(game.played(kFound), 1);
  EXPECT_EQ(game.played("audioHanoi/up.WAV"), 7);
  EXPECT_EQ(storedOnDisk(game, "stars"), 5);
}

TEST(Hanoi, AnInterruptedDragPutsTheRingBack) {
  // Two ways for a drag to end without a proper release: the game goes to the background, or the
  // finger comes up outside the window.
  enum class How { ToBackground, EndsOutsideTheWindow };
  for (How how : {How::ToBackground, How::EndsOutsideTheWindow}) {
    SCOPED_TRACE(static_cast<int>(how));
    GameSession game;
    HanoiScene* s = openPuzzle(game, 3);
    ASSERT_NE(s, nullptr);
    const eng::Vec2 at = s->ring(3)->getPosition();
    const eng::Vec2 middle = centreOf(s->tower(Tower::Middle));
    game.h.touchDown(centreOf(s->ring(3)));
    game.h.touchMove(middle);
    // A dragged ring is raised from z-order 5 to 10. Checking it here proves that the drag is
    // under way before it is interrupted.
    ASSERT_EQ(s->ring(3)->getLocalZOrder(), 10);
    if (how == How::ToBackground) {
      game.h.toBackground();
      game.h.toForeground();
      game.h.touchUp(middle);  // the release of a finger the host already cancelled
    } else {
      // The ring is over the middle tower when the finger is lifted off the
      // window's bottom edge, with no move in between (a quick flick out).
      game.h.touchUp({middle.x, -5});
    }
    // The ring was over the empty middle tower, where an ordinary release would have been a legal
    // move. Its old place, the old z-order and zero moves show that the drag was cancelled, not
    // completed.
    EXPECT_EQ(s->ring(3)->getPosition(), at);
    EXPECT_EQ(s->ring(3)->getLocalZOrder(), 5);
    EXPECT_EQ(paimtasZiedas, 0);
    EXPECT_EQ(s->board().moves(), 0);
    EXPECT_EQ(s->board().stack(Tower::Left), (std::vector<int>{1, 2, 3}));
    // The next drag works as ever.
    game.h.step(1);
    drag(game, Tower::Left, Tower::Right);
    EXPECT_EQ(s->board().top(Tower::Right), 3);
  }
}

TEST(Hanoi, ADamagedRingCountBuildsAPlayableBoardOfThreeToEight) {
  struct Row {
    int32_t stored;
    int rings;
  };
  // Counts are pulled to the nearest limit: 0 and -3 become 3, 12 becomes 8.
  for (const Row& r : {Row{0, 3}, Row{12, 8}, Row{-3, 3}}) {
    SCOPED_TRACE(r.stored);
    GameSession game;
    game.launch();
    // Past the chooser, which would have put the count right.
    game.h.store().setInt("ringsOfHanoi", r.stored);
    // Called directly because openPuzzle's usual way leads through the chooser. The scene has to
    // limit the raw stored count by itself.
    game.mainMenu()->enterTowerOfHanoi(nullptr);
    game.finishTransition();
    HanoiScene* s = puzzle(game);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->board().rings(), r.rings);
    // This global must agree with the board, not with the damaged number in the store.
    EXPECT_EQ(viso_ziedu, r.rings);
    int sprites = 0;
    // Rings carry their own number as tag. Looking up to 10, just short of the towers' tags, also
    // catches rings 9 and 10, which a stored 12 could have produced.
    for (int tag = 1; tag <= 10; ++tag)
      sprites += s->getChildByTag(tag) != nullptr;  // towers: 11 up
    EXPECT_EQ(sprites, r.rings);
    drag(game, Tower::Left, Tower::Right);
    // The smallest ring has the highest number, so the ring that arrives is 3 or 8.
    EXPECT_EQ(s->board().top(Tower::Right), r.rings);
  }
}

TEST(Hanoi, TheCountdownRunsAtThePlayersTimeTierInWhite) {
  GameSession game;
  const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
  // Every time-row special held five times: tier 5, a wait of one minute.
  game.install({{"tier21", 5},
                {"tier22", 5},
                {"tier23", 5},
                {"tier24", 5},
                {"lastAuction", now - 10},
                {"lastAuctionDay", game.h.clock().dayOfYear()}});
  game.launch();
  game.mainMenu()->enterTowerOfHanoi(nullptr);
  game.finishTransition();
  HanoiScene* s = puzzle(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(timeToAuctionTierH, 5);
  const std::string shown = s->countdownLabel()->getString();
  // Entering the puzzle may itself use up part of a second, hence the two accepted values.
  EXPECT_TRUE(shown == "00:50" || shown == "00:49") << shown;
  EXPECT_EQ(s->countdownLabel()->getColor(), (eng::Color3B{255, 255, 255}));
  // At least 60 seconds have now passed since the last auction: the label stays at zero, turns
  // from white to green, and the end sound is heard once.
  game.h.advance(50);
  EXPECT_EQ(s->countdownLabel()->getString(), "00:00");
  EXPECT_EQ(s->countdownLabel()->getColor(), (eng::Color3B{0, 255, 0}));
  EXPECT_EQ(game.played("audio/ENDLINE.WAV"), 1);
}

TEST(Hanoi, MoneyRegeneratesWithoutALabelAndNothingIsCreditedOnReturn) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 3);
  ASSERT_NE(s, nullptr);
  // The scene has no wallet label, so the money can be followed only through the store.
  EXPECT_TRUE(game.h.findAll([](eng::Node* n) { return n->displayedText() == "500$"; }).empty());
  // One minute brings a single credit of 3, with one coin sound, and it reaches the disk without
  // leaving the scene.
  game.h.advance(60);
  EXPECT_EQ(storedOnDisk(game, "money"), 503);
  EXPECT_EQ(game.played("audio/coin.wav"), 1);
  // An hour away: the Tower of Hanoi credits nothing when the game comes back.
  game.h.toBackground();
  // At 3 a minute an hour would be worth 180, so any credit on return would show clearly against
  // 503.
  game.h.passTime(3600);
  game.h.toForeground();
  game.h.step(1);
  EXPECT_EQ(storedOnDisk(game, "money"), 503);
}

TEST(Hanoi, TheCareerRecordKeepsTheBestRatingOfEachRingCount) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 3);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(play(game, solution(3)));
  EXPECT_EQ(storedOnDisk(game, "statsHanoiBest3"), 5);
  EXPECT_EQ(storedOnDisk(game, "statsHanoiGames3"), 1);
  game.h.advance(1.1);
  game.finishTransition();
  ASSERT_NE(game.mainMenu(), nullptr);

  // A worse second game counts, but the best rating stands.
  ASSERT_TRUE(game.h.tap(game.mainMenu()->hanoiButton()));
  ASSERT_TRUE(game.h.tap(playButton(game)));
  game.finishTransition();
  ASSERT_NE(puzzle(game), nullptr);
  ASSERT_TRUE(play(game, detours(3)));
  ASSERT_TRUE(play(game, solution(3)));
  EXPECT_EQ(storedOnDisk(game, "stars"), 3);
  EXPECT_EQ(storedOnDisk(game, "statsHanoiBest3"), 5);
  EXPECT_EQ(storedOnDisk(game, "statsHanoiGames3"), 2);
  EXPECT_EQ(storedOnDisk(game, "statsHanoiGames4"), -1) << "no other ring count is written";
}

// Tower keys (here a pad's D-pad: left, up, right) lift and drop as a drag does.
TEST(Hanoi, TowerKeysLiftTheTopRingRaisedAndDropItByTheRules) {
  GameSession game;
  HanoiScene* s = openPuzzle(game, 3);
  ASSERT_NE(s, nullptr);
  const eng::Vec2 ring3 = s->ring(3)->getPosition();
  game.h.pressKey(eng::keys::kPadUp);  // the middle tower is empty: a wrong move
  EXPECT_EQ(game.played(kWrong), 1);
  EXPECT_EQ(s->state(), HanoiScene::State::Idle);

  game.h.pressKey(eng::keys::kPadLeft);
  ASSERT_EQ(s->state(), HanoiScene::State::Lifted);
  EXPECT_EQ(paimtasZiedas, 3);
  // Raised well clear of the stack it came from, and still on screen.
  const eng::Rect lifted = s->ring(3)->getBoundingBox();
  EXPECT_GT(lifted.minY(), s->ring(2)->getBoundingBox().maxY() + 2 * lifted.size.height);
  EXPECT_LE(lifted.maxY(), H);
  EXPECT_EQ(lifted.midX(), ring3.x);
  // A touch meanwhile puts it back first, and the keys then start over.
  game.h.touchDown({W / 2, 40});
  game.h.touchUp({W / 2, 40});
  EXPECT_EQ(s->ring(3)->getPosition(), ring3);
  EXPECT_EQ(s->state(), HanoiScene::State::Idle);

  game.h.pressKey(eng::keys::kPadLeft);
  game.h.pressKey(eng::keys::kPadUp);
  EXPECT_EQ(game.played(kDown), 1);
  EXPECT_EQ(s->board().stack(Tower::Middle), (std::vector<int>{3}));
  EXPECT_EQ(s->ring(3)->getPositionX(), s->tower(Tower::Middle)->getPositionX());
  // Ring 2 onto ring 3 is refused as a drop is: back, the wrong sound, nothing counted.
  const eng::Vec2 ring2 = s->ring(2)->getPosition();
  game.h.pressKey(eng::keys::of('1'));
  game.h.pressKey(eng::keys::of('2'));
  EXPECT_EQ(game.played(kWrong), 2);
  game.h.advance(1);  // it shakes back to where it stood
  EXPECT_EQ(s->ring(2)->getPosition(), ring2);
  EXPECT_EQ(s->board().moves(), 1);
  EXPECT_EQ(paimtasZiedas, 0);

  // While the rules popup is open the tower keys pick nothing.
  s->describeCallback(nullptr);
  game.h.pressKey(eng::keys::of('2'));
  EXPECT_EQ(s->state(), HanoiScene::State::Idle);
  s->closeLayer(nullptr);
}

namespace {

struct Shape {
  eng::Size frame;
  const char* language;
};

// 16:9, 4:3 and 20:9, in English and in German, whose "schließen" is long.
const Shape kShapes[] = {{{1920, 1080}, "en"}, {{1920, 1080}, "de"}, {{1024, 768}, "en"},
                         {{1024, 768}, "de"},  {{2048, 1536}, "de"}, {{2400, 1080}, "de"},
                         {{2400, 1080}, "lt"}};

eng::Harness::Options optionsFor(const Shape& shape) {
  eng::Harness::Options o;
  o.frameSize = shape.frame;
  o.language = shape.language;
  return o;
}

std::string nameOf(const Shape& shape) {
  return std::to_string(static_cast<int>(shape.frame.width)) + "x" +
         std::to_string(static_cast<int>(shape.frame.height)) + " " + shape.language;
}

}  // namespace

TEST(Hanoi, APressOnARingTakesItEvenWhereAButtonLiesOverIt) {
  // After every move of a solution, each ring of the golden tower that a
  // button overlaps is pressed where they overlap: the press is the ring's
  // (taken when on top), never the button's, and the game goes on.
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(nameOf(shape));
    GameSession game(optionsFor(shape));
    HanoiScene* s = openPuzzle(game, 4);
    ASSERT_NE(s, nullptr);
    int pressed = 0;
    for (const Move& m : solution(4)) {
      for (const eng::Node* button : {s->closeItem(), s->rulesItem()}) {
        for (int number : s->board().stack(Tower::Right)) {
          const eng::Sprite* ring = s->ring(number);
          const eng::Rect a = ring->getWorldBoundingBox(), b = button->getWorldBoundingBox();
          if (!a.intersectsRect(b)) continue;
          const eng::Vec2 at{(std::max(a.minX(), b.minX()) + std::min(a.maxX(), b.maxX())) / 2,
                             (std::max(a.minY(), b.minY()) + std::min(a.maxY(), b.maxY())) / 2};
          const bool onTop = s->board().top(Tower::Right) == number;
          game.h.touchDown(at);
          EXPECT_EQ(s->state() == HanoiScene::State::Dragging, onTop);
          game.h.touchUp(at);  // back on its own tower
          game.h.step();
          ++pressed;
          ASSERT_FALSE(eng::Director::instance().isInTransition()) << "the press left the game";
          ASSERT_EQ(puzzle(game), s);
          EXPECT_EQ(s->getChildByTag(HanoiScene::kRulesTag), nullptr);
        }
      }
      ASSERT_TRUE(drag(game, m.first, m.second));
    }
    EXPECT_EQ(s->board().moves(), 15) << "the presses moved nothing";
    EXPECT_EQ(storedOnDisk(game, "stars"), 5);
    // At 16:9 and 4:3 the buttons stand over the golden tower's rings.
    if (shape.frame.width < 2 * shape.frame.height) {
      EXPECT_GT(pressed, 0);
    }
  }
}

TEST(Hanoi, TheMainPathsInEveryShapeAndInLongWordLanguages) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(nameOf(shape));
    GameSession game(optionsFor(shape));
    HanoiScene* s = openPuzzle(game, 4);
    ASSERT_NE(s, nullptr);
    // An illegal drop, then a detour of two moves: 17 moves give 4 stars.
    ASSERT_TRUE(drag(game, Tower::Left, Tower::Middle));
    ASSERT_TRUE(drag(game, Tower::Left, Tower::Middle));
    EXPECT_EQ(game.played(kWrong), 1);
    EXPECT_EQ(s->board().moves(), 1);
    ASSERT_TRUE(drag(game, Tower::Middle, Tower::Left));
    // The rules open and close between moves.
    ASSERT_TRUE(game.h.tap(s->rulesItem()));
    eng::Node* popup = s->getChildByTag(HanoiScene::kRulesTag);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(game.h.tap(game.findTextIn(popup, s->closeItem()->displayedText())));
    EXPECT_EQ(s->getChildByTag(HanoiScene::kRulesTag), nullptr);
    ASSERT_TRUE(play(game, solution(4)));
    EXPECT_EQ(s->state(), HanoiScene::State::Finished);
    EXPECT_EQ(s->board().moves(), 17);
    EXPECT_EQ(storedOnDisk(game, "stars"), 4);
    game.h.advance(1.1);
    game.finishTransition();
    EXPECT_NE(game.mainMenu(), nullptr);

    // "close" on an empty golden tower leaves at once.
    ASSERT_TRUE(game.h.tap(game.mainMenu()->hanoiButton()));
    ASSERT_TRUE(game.h.tap(playButton(game)));
    game.finishTransition();
    ASSERT_NE(puzzle(game), nullptr);
    ASSERT_TRUE(game.h.tap(puzzle(game)->closeItem()));
    game.finishTransition();
    EXPECT_NE(game.mainMenu(), nullptr);
  }
}
