// Menus: an item is activated only by a touch that began on it and ends on it;
// disabled items and disabled or hidden menus do nothing; the pressed picture
// shows while the touch is held on the item; toggles step their index.
#include "engine/nodes/Menu.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// One 64 x 64 button (placeholder pictures) centred at (200, 200).
struct MenuFixture : ::testing::Test {
  // Declared first, so the harness is built before the nodes below and destroyed after them.
  Harness h;
  ScenePtr scene = Scene::create();
  int presses = 0;
  std::shared_ptr<MenuItemImage> button;
  std::shared_ptr<Menu> menu;
  const Vec2 on{200, 200}, off{400, 400};

  void SetUp() override {
    // The lambda reads the button member only when pressed, by which time the assignment is
    // complete.
    button = MenuItemImage::create("none/normal.png", "none/pressed.png", "none/disabled.png",
                                   [this](Node* sender) {
                                     EXPECT_EQ(sender, button.get());
                                     ++presses;
                                   });
    button->setPosition(on);
    menu = Menu::create({button});
    scene->addChild(menu);
    h.runScene(scene);
  }
};

}  // namespace

TEST_F(MenuFixture, ActivatesOnlyWhenTheTouchBeganAndEndedOnTheItem) {
  struct Case {
    const char* name;
    Vec2 down, move, up;
    int presses;
  };
  // The button reaches 32 from its centre, so it covers 168 to 232 on both axes with the edges
  // included: the corner (232, 168) counts as a hit, while x = 233 misses.
  const Case cases[] = {
      {"tap on the item", on, on, on, 1},
      {"began on it, ended off it", on, off, off, 0},
      {"began off it, ended on it", off, on, on, 0},
      {"slid off and back on", on, off, on, 1},
      {"on its edge", {232, 168}, {232, 168}, {232, 168}, 1},
      {"just outside its edge", {233, 200}, {233, 200}, {233, 200}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one button, so the counter starts again each time, and the item must be left
    // unselected for the next case.
    presses = 0;
    h.touchDown(c.down);
    h.touchMove(c.move);
    h.touchUp(c.up);
    EXPECT_EQ(presses, c.presses);
    EXPECT_FALSE(button->isSelected());
  }
}

TEST_F(MenuFixture, DisabledItemOrMenuOrHiddenMenuDoesNothing) {
  button->setEnabled(false);
  h.tap(button.get());
  EXPECT_EQ(presses, 0);
  button->setEnabled(true);

  menu->setEnabled(false);
  h.tap(button.get());
  EXPECT_EQ(presses, 0);
  menu->setEnabled(true);

  menu->setVisible(false);
  // Touching by point checks that the menu itself ignores the touch, without relying on how tap()
  // treats a hidden node.
  h.touchDown(on);
  h.touchUp(on);
  EXPECT_EQ(presses, 0);
  menu->setVisible(true);

  // With every switch back on, the same button works, so the zeros above came from the switches.
  EXPECT_TRUE(h.tap(button.get()));
  EXPECT_EQ(presses, 1);
}

TEST_F(MenuFixture, MenuSwitchedOffWhileHeldDoesNotActivate) {
  h.touchDown(on);
  // Being enabled when the touch begins is not enough; switching the menu off before the release
  // cancels the press.
  menu->setEnabled(false);
  h.touchUp(on);
  EXPECT_EQ(presses, 0);
}

TEST_F(MenuFixture, PressedPictureShowsWhileHeldAndDisabledPictureWhenOff) {
  Sprite* normal = button->normalImage();
  Sprite* pressed = button->selectedImage();
  Sprite* disabled = button->disabledImage();
  // Fatal on failure, because all three pointers are dereferenced below.
  ASSERT_TRUE(normal && pressed && disabled);
  EXPECT_TRUE(normal->isVisible());
  EXPECT_FALSE(pressed->isVisible());

  h.touchDown(on);
  EXPECT_TRUE(pressed->isVisible());
  EXPECT_FALSE(normal->isVisible());
  // The same touch may leave and come back: the pressed picture goes while it is off the item and
  // returns with it.
  h.touchMove(off);
  EXPECT_FALSE(pressed->isVisible());
  h.touchMove(on);
  EXPECT_TRUE(pressed->isVisible());
  h.touchUp(on);
  EXPECT_FALSE(pressed->isVisible());
  EXPECT_TRUE(normal->isVisible());

  // The pictures change as soon as the state does, with no touch or frame in between.
  button->setEnabled(false);
  EXPECT_TRUE(disabled->isVisible());
  EXPECT_FALSE(normal->isVisible());
  button->setEnabled(true);
  EXPECT_FALSE(disabled->isVisible());
  EXPECT_TRUE(normal->isVisible());
}

TEST_F(MenuFixture, FrontItemWinsWhereItemsOverlap) {
  int back = 0;
  auto behind = MenuItemImage::create("none/other.png", "", [&](Node*) { ++back; });
  behind->setPosition(on);
  // Z-order -1 puts this item behind the button at the same position.
  menu->addItem(behind, -1);
  h.tap(button.get());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(back, 0);
  // Once the front item is hidden, the touch falls through to the one behind it.
  button->setVisible(false);
  h.touchDown(on);
  h.touchUp(on);
  EXPECT_EQ(back, 1);
}

TEST_F(MenuFixture, ItemsFollowTheirMenusPosition) {
  // The item keeps its local position of 200, so it now stands at 300 on screen. The old point is
  // 100 away from its centre, well past the half width of 32.
  menu->setPosition(100, 0);
  h.touchDown(on);
  h.touchUp(on);
  EXPECT_EQ(presses, 0);
  h.touchDown({300, 200});
  h.touchUp({300, 200});
  EXPECT_EQ(presses, 1);
}

TEST_F(MenuFixture, ToggleShowsTheNextItemBeforeItsCallback) {
  std::vector<int> seen;
  // Declared before it is created because the callback captures it by reference and reads it at
  // each tap.
  std::shared_ptr<MenuItemToggle> toggle;
  toggle = MenuItemToggle::create([&](Node*) { seen.push_back(toggle->getSelectedIndex()); },
                                  {MenuItemImage::create("none/on.png", "", nullptr),
                                   MenuItemImage::create("none/off.png", "", nullptr)});
  toggle->setPosition(600, 600);
  menu->addItem(toggle);
  EXPECT_EQ(toggle->getSelectedIndex(), 0);
  h.tap(toggle.get());
  h.tap(toggle.get());
  h.tap(toggle.get());
  // The index starts at 0 and moves on before the callback runs, wrapping after the second item:
  // 1, then 0, then 1. A callback that ran first would have recorded 0, 1, 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
  EXPECT_FALSE(toggle->items()[0]->isVisible());
  EXPECT_TRUE(toggle->items()[1]->isVisible());

  toggle->setSelectedIndex(0);
  EXPECT_TRUE(toggle->items()[0]->isVisible());
  toggle->setSelectedIndex(5);  // out of range: unchanged
  EXPECT_EQ(toggle->getSelectedIndex(), 0);
}

TEST_F(MenuFixture, TextItemIsFoundByItsTextAndEnlargesWhilePressed) {
  int closes = 0;
  auto close = MenuItemLabel::create(Label::createWithSystemFont("close", "arial", 40),
                                     [&](Node*) { ++closes; });
  close->setPosition(800, 300);
  // A scale other than 1 shows that the release brings back the item's own scale and not a fixed
  // 1.
  close->setScale(0.5f);
  menu->addItem(close);
  EXPECT_EQ(h.findText("close"), close.get());
  EXPECT_GT(close->getContentSize().width, 0);

  h.touchDown({800, 300});
  EXPECT_GT(close->getScale(), 0.5f);
  h.touchUp({800, 300});
  EXPECT_EQ(close->getScale(), 0.5f);
  EXPECT_EQ(closes, 1);

  // tapText() finds the item by its text and taps it; it returns false when nothing shows that
  // text.
  EXPECT_TRUE(h.tapText("close"));
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(h.tapText("no such text"));

  // The item grows with its text, also when the label itself is changed.
  const float narrow = close->getContentSize().width;
  // The text is changed on the label directly, not through the item, and the item's touch area
  // must still follow it.
  close->label()->setString("close this window now");
  EXPECT_GT(close->getContentSize().width, narrow * 2);
  EXPECT_EQ(close->getContentSize(), close->label()->getContentSize());
}

TEST(MenuItemImage, SwappedPictureResizesTheItem) {
  Harness::Options o;
  // Real files are needed here, since the item takes its size from the picture: 37 x 19 first,
  // then 23 x 41 after the swap.
  o.assets = ENGINE_FIXTURES_DIR;
  Harness h(o);
  auto item = MenuItemImage::create("red_37x19.png", "", nullptr);
  EXPECT_EQ(item->getContentSize(), Size(37, 19));
  item->setNormalPicture("green_23x41.jpeg");
  EXPECT_EQ(item->getContentSize(), Size(23, 41));
}
