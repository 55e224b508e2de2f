// The main menu's Tower of Hanoi button and the ring-count chooser.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "game/ui/SceneKit.h"
#include "tests/hanoi/HanoiSession.h"

using game::testing::GameSession;
using game::ui::displayedHeight;
using game::ui::displayedWidth;
using namespace hanoi_test;

namespace {

// Opens the ring-count chooser from the main menu with taps and checks its layout, its limits, how
// it closes and how it leads into the puzzle. The chosen count is followed in three places: the
// preview's picture cell, the settings on disk and the board of the opened puzzle. The chooser's
// nodes exist only while it is open, so each test taps the menu button before it asks for them.
constexpr float W = 2048, H = 1536;  // the harness's frame

// The preview sheet has cells of 512 pixels, three to a row, starting with 3 rings: 5 rings are at
// (1024, 0), 6 start the second row at (0, 512) and 8 are at (1024, 512).
eng::Rect previewOf(int rings) {
  const int i = rings - 3;
  return {static_cast<float>(i % 3) * 512, static_cast<float>(i / 3) * 512, 512, 512};
}

}  // namespace

TEST(RingChooser, TheMainMenuButtonSitsUnderTheCasinoAndOpensTheChooser) {
  GameSession game;
  game.launch();
  HelloWorld* m = game.mainMenu();
  eng::MenuItemImage* button = m->hanoiButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getParent(), m->menu());
  EXPECT_EQ(button->normalImage()->picture(), "hanoiBtn.png");
  EXPECT_EQ(button->selectedImage()->picture(), "hanoiBtnSel.png");
  EXPECT_NEAR(displayedWidth(button), W / 10, 0.5);
  EXPECT_NEAR(centreOf(button).x, W / 2, 0.5);
  EXPECT_NEAR(centreOf(button).y, H / 6, 0.5);
  // Clear of "enter casino" above it.
  EXPECT_LT(button->getWorldBoundingBox().maxY(),
            game.h.findText("enter casino")->getWorldBoundingBox().minY());

  ASSERT_TRUE(game.h.tap(button));
  eng::Node* panel = m->getChildByTag(777);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel, m->ringsLayer());
  EXPECT_EQ(panel->getLocalZOrder(), 5);
  EXPECT_NEAR(panel->getPositionX(), W / 6, 0.01);
  EXPECT_NEAR(panel->getPositionY(), H / 6, 0.01);
  EXPECT_FALSE(m->menu()->isEnabled());
  // Two thirds of the frame with a margin of one sixth on each side puts the panel in the middle.
  const float w = W * 2 / 3, h = H * 2 / 3;
  eng::Node* chooserMenu = m->minusButton()->getParent();
  EXPECT_EQ(chooserMenu->getTag(), 66);
  EXPECT_EQ(chooserMenu->getLocalZOrder(), 2);
  struct Row {
    const char* name;
    const eng::Node* node;
    eng::Vec2 at;  // in the panel
    bool byHeight;
    float size;
  };
  // Built after the tap, as these nodes don't exist before it. The sizes are fractions of the
  // panel except for "close", whose height comes from the frame.
  const Row rows[] = {
      {"minus", m->minusButton(), {w / 5, h / 2}, false, h / 6},
      {"plus", m->plusButton(), {w * 4 / 5, h / 2}, false, h / 6},
      {"preview", m->ringsPreview(), {w / 2, h / 2}, true, h / 2},
      {"play", playButton(game), {w / 2, h / 2}, true, h / 3},
      {"close", game.findTextIn(panel, "close"), {w * 4 / 5, h / 5}, true, H / 18},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.node, nullptr);
    // Just one side of each picture is fixed, and byHeight says which.
    EXPECT_NEAR(r.byHeight ? displayedHeight(r.node) : displayedWidth(r.node), r.size, 0.5);
    // Adding the panel's corner turns a place in the panel into one on screen: minus is at 341.3 +
    // 273.1 = 614.4.
    EXPECT_NEAR(centreOf(r.node).x, W / 6 + r.at.x, 0.5);
    EXPECT_NEAR(centreOf(r.node).y, H / 6 + r.at.y, 0.5);
  }
  EXPECT_EQ(playButton(game)->getOpacity(), 140);
  EXPECT_EQ(m->minusButton()->getTag(), 3);
  EXPECT_EQ(m->plusButton()->getTag(), 8);
  EXPECT_EQ(m->ringsPreview()->getTag(), 7);
}

TEST(RingChooser, CountsStopAtThreeAndEightAndAreKeptOnDisk) {
  enum Press { None, Minus, Plus };
  struct Row {
    int32_t stored;
    int opensAt;
    Press press;
    int after;
    bool minusOn, plusOn;  // after the press
  };
  // The last two rows store counts outside the range: 12 opens at 8 and 0 opens at 3. No row
  // presses a button that is already off.
  const Row rows[] = {
      {3, 3, None, 3, false, true},  {3, 3, Plus, 4, true, true},   {8, 8, None, 8, true, false},
      {8, 8, Minus, 7, true, true},  {4, 4, Minus, 3, false, true}, {7, 7, Plus, 8, true, false},
      {12, 8, None, 8, true, false}, {0, 3, None, 3, false, true},
  };
  for (const Row& r : rows) {
    // Names the row by a number: a stored 8 with Minus is 81.
    SCOPED_TRACE(r.stored * 10 + r.press);
    GameSession game;
    game.install({{"ringsOfHanoi", r.stored}});
    game.launch();
    HelloWorld* m = game.mainMenu();
    ASSERT_TRUE(game.h.tap(m->hanoiButton()));
    // Opening alone already writes the count back, brought into range, before anything is pressed.
    EXPECT_EQ(storedOnDisk(game, "ringsOfHanoi"), r.opensAt);
    EXPECT_EQ(m->ringsPreview()->textureRect(), previewOf(r.opensAt));
    if (r.press == Minus) {
      ASSERT_TRUE(game.h.tap(m->minusButton()));
    }
    if (r.press == Plus) {
      ASSERT_TRUE(game.h.tap(m->plusButton()));
    }
    EXPECT_EQ(storedOnDisk(game, "ringsOfHanoi"), r.after);
    EXPECT_EQ(m->ringsPreview()->textureRect(), previewOf(r.after));
    // Both buttons are checked because a press can switch either: going from 8 to 7 turns plus on
    // again, and going from 4 to 3 turns minus off.
    EXPECT_EQ(m->minusButton()->isEnabled(), r.minusOn);
    EXPECT_EQ(m->plusButton()->isEnabled(), r.plusOn);
  }
}

TEST(RingChooser, CloseAndTheBackKeyRemoveItAndItOpensAfresh) {
  GameSession game;
  game.install({{"ringsOfHanoi", 5}});
  game.launch();
  HelloWorld* m = game.mainMenu();
  ASSERT_TRUE(game.h.tap(m->hanoiButton()));
  ASSERT_TRUE(game.h.tap(m->plusButton()));
  ASSERT_TRUE(game.h.tap(game.findTextIn(m->ringsLayer(), "close")));
  EXPECT_EQ(m->getChildByTag(777), nullptr);
  EXPECT_EQ(m->ringsPreview(), nullptr);
  EXPECT_TRUE(m->menu()->isEnabled());

  // The count went from 5 to 6 before the close, so the new panel must start from the stored 6.
  ASSERT_TRUE(game.h.tap(m->hanoiButton()));
  EXPECT_EQ(m->ringsPreview()->textureRect(), previewOf(6));
  // Opening it again while it is open keeps the one there.
  eng::Node* panel = m->getChildByTag(777);
  // Called directly, since the main menu is disabled under the chooser and a tap on its button
  // would not get through.
  m->towerOfHanoiSelect();
  EXPECT_EQ(m->getChildByTag(777), panel);
  game.h.pressBack();
  EXPECT_EQ(m->getChildByTag(777), nullptr);
  EXPECT_TRUE(m->menu()->isEnabled());
  // The back key was used up by the chooser and did not end the game.
  EXPECT_FALSE(eng::Director::instance().hasEnded());
}

TEST(RingChooser, PlayOpensThePuzzleFromTheTopWithTheChosenCount) {
  GameSession game;
  game.install({{"ringsOfHanoi", 6}});
  game.launch();
  ASSERT_TRUE(game.h.tap(game.mainMenu()->hanoiButton()));
  ASSERT_TRUE(game.h.tap(game.mainMenu()->minusButton()));
  ASSERT_TRUE(game.h.tap(playButton(game)));
  ASSERT_TRUE(eng::Director::instance().isInTransition());
  // A quarter of a second stops in the middle of the switch, where the new scene can be found but
  // has not reached its place.
  game.h.advance(0.25);
  HanoiScene* s = puzzle(game);
  ASSERT_NE(s, nullptr);
  EXPECT_GT(game.h.scene()->getPositionY(), 0);  // still coming down from above
  game.finishTransition();
  EXPECT_EQ(s->board().rings(), 5);
}
