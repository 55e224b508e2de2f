// The key focus over menus: reading order, wrapping, what it skips, the press
// and release of the focused item as a tap does, shortcuts, dialogs taking the
// focus, the pointer hiding it, and the ring drawn round the focused item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/NullRenderer.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Five 64 x 64 buttons (placeholder pictures) in three uneven rows:
//   A (100, 600)   B (300, 590)
//   D (100, 400)                  C (500, 410)
//                  E (300, 200)
struct FocusFixture : ::testing::Test {
  Harness h;
  ScenePtr scene = Scene::create();
  std::shared_ptr<Menu> menu;
  std::vector<std::shared_ptr<MenuItemImage>> items;
  std::string ran;  // the names of the items run, in order
  std::map<const Node*, std::string> names;

  std::shared_ptr<MenuItemImage> button(const std::string& name, Vec2 at) {
    auto item = MenuItemImage::create("none/n.png", "none/p.png", "none/d.png",
                                      [this, name](Node*) { ran += name; });
    item->setPosition(at);
    names[item.get()] = name;
    return item;
  }
  void SetUp() override {
    const std::pair<const char*, Vec2> places[] = {{"A", {100, 600}},
                                                   {"B", {300, 590}},
                                                   {"C", {500, 410}},
                                                   {"D", {100, 400}},
                                                   {"E", {300, 200}}};
    std::vector<MenuItemPtr> all;
    for (const auto& [name, at] : places) {
      items.push_back(button(name, at));
      all.push_back(items.back());
    }
    menu = Menu::create(all);
    scene->addChild(menu);
    h.runScene(scene);
  }
  std::string focusedName() const {
    Node* n = h.focused();
    return n ? names.at(n) : "-";
  }
  // The names the focus visits, one key press each.
  std::string walk(int key, int presses) {
    std::string seen;
    for (int i = 0; i < presses; ++i) {
      h.pressKey(key);
      seen += focusedName();
    }
    return seen;
  }
};

}  // namespace

TEST_F(FocusFixture, KeysMoveInReadingOrderAndWrapRound) {
  EXPECT_EQ(focusedName(), "-");  // hidden until a key
  h.pressKey(keys::kTab);         // the first key shows it on the first item
  EXPECT_EQ(focusedName(), "A");
  EXPECT_EQ(walk(keys::kTab, 5), "BDCEA");
  EXPECT_EQ(walk(keys::kBackTab, 2), "EC");
  EXPECT_EQ(walk(keys::kRight, 1), "E");
  EXPECT_EQ(walk(keys::kDown, 1), "A");
  EXPECT_EQ(walk(keys::kUp, 1), "E");
  EXPECT_EQ(walk(keys::kLeft, 1), "C");
  EXPECT_EQ(walk(keys::kPadRight, 1), "E");
  EXPECT_EQ(walk(keys::kPadUp, 1), "C");
  EXPECT_EQ(ran, "");  // moving runs nothing
}

TEST_F(FocusFixture, DisabledAndHiddenItemsAreSkippedAndAHeldKeyRepeats) {
  items[1]->setEnabled(false);  // B
  items[3]->setVisible(false);  // D
  h.pressKey(keys::kTab);
  EXPECT_EQ(walk(keys::kTab, 3), "CEA");
  // A key held down repeats its moves (the host sends the repeats as presses).
  h.keyPress(keys::kDown);
  h.keyPress(keys::kDown);
  h.keyRelease(keys::kDown);
  EXPECT_EQ(focusedName(), "E");
}

TEST_F(FocusFixture, EnterSpaceAndPadAPressTheFocusedItemAndRunItOnRelease) {
  for (int key : {keys::kEnter, keys::kSpace, keys::kPadA}) {
    SCOPED_TRACE(key);
    ran.clear();
    h.keyPress(key);  // the focus shows on A and A looks pressed
    EXPECT_EQ(focusedName(), "A");
    EXPECT_TRUE(items[0]->isSelected());
    EXPECT_TRUE(items[0]->selectedImage()->isVisible());
    h.keyPress(key);  // a repeat presses nothing again
    EXPECT_EQ(ran, "");
    h.keyRelease(key);
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_EQ(ran, "A");
  }
}

TEST_F(FocusFixture, AnItemThatIsDisabledOrLeavesWhileHeldIsNeverRun) {
  h.pressKey(keys::kTab);
  h.keyPress(keys::kEnter);
  items[0]->setEnabled(false);
  h.keyRelease(keys::kEnter);
  EXPECT_EQ(ran, "");
  EXPECT_FALSE(items[0]->isSelected());
  // The disabled item handed the focus on; a disabled menu runs nothing.
  h.step();
  EXPECT_EQ(focusedName(), "B");
  h.keyPress(keys::kEnter);
  menu->setEnabled(false);
  h.keyRelease(keys::kEnter);
  EXPECT_EQ(ran, "");
  h.pressKey(keys::kEnter);
  EXPECT_EQ(ran, "");
}

TEST_F(FocusFixture, TheFrontMostMenuTakesTheFocusAndHandsItBackWhenItCloses) {
  h.pressKey(keys::kTab);
  h.pressKey(keys::kTab);
  ASSERT_EQ(focusedName(), "B");
  // A dialog: the scene's menu off, the dialog's menu in front with two items.
  auto dialog = Node::create();
  auto yes = button("Y", {700, 300}), no = button("N", {500, 300});
  auto dialogMenu = Menu::create({yes, no});
  dialog->addChild(dialogMenu);
  scene->addChild(dialog, 10);
  menu->setEnabled(false);
  h.step();
  EXPECT_EQ(focusedName(), "N");  // the dialog's first in reading order
  EXPECT_EQ(walk(keys::kTab, 2), "YN");
  h.pressKey(keys::kEnter);
  EXPECT_EQ(ran, "N");
  // The dialog's first item can be named.
  dialogMenu->setFirstFocus({nullptr, yes});
  dialog->setVisible(false);
  h.step();
  dialog->setVisible(true);
  h.step();
  EXPECT_EQ(focusedName(), "Y");
  dialog->removeFromParent();
  menu->setEnabled(true);
  h.step();
  EXPECT_EQ(focusedName(), "A");
}

TEST_F(FocusFixture, TheBackKeyShowsNoFocus) {
  h.pressKey(keys::kBack);
  h.pressKey(keys::kBackspace);
  EXPECT_EQ(focusedName(), "-");
}

TEST_F(FocusFixture, ThePointerHidesTheFocusAndTheNextKeyShowsItWhereItWas) {
  h.pressKey(keys::kTab);
  h.pressKey(keys::kTab);
  ASSERT_EQ(focusedName(), "B");
  EXPECT_TRUE(items[1]->isFocusShown());
  h.moveMouse();
  EXPECT_EQ(focusedName(), "-");
  EXPECT_FALSE(items[1]->isFocusShown());
  h.pressKey(keys::kTab);  // shows it again without moving it
  EXPECT_EQ(focusedName(), "B");
  h.touchDown({900, 900});  // a touch hides it too
  h.touchUp({900, 900});
  EXPECT_EQ(focusedName(), "-");
}

TEST_F(FocusFixture, AShortcutPressesItsItemWhereverTheFocusIsUnlessItIsOff) {
  items[4]->addShortcut(keys::kSpace);  // E
  h.pressKey(keys::kSpace);
  EXPECT_EQ(ran, "E");
  EXPECT_EQ(focusedName(), "-");  // a shortcut does not move the focus
  // Hidden or disabled, the shortcut does nothing at all.
  items[4]->setVisible(false);
  h.pressKey(keys::kSpace);
  items[4]->setVisible(true);
  items[4]->setEnabled(false);
  h.pressKey(keys::kSpace);
  EXPECT_EQ(ran, "E");
  // Under a dialog (its menu off) the key is the dialog's: Space presses its focused item.
  items[4]->setEnabled(true);
  menu->setEnabled(false);
  auto dialogMenu = Menu::create({button("Y", {700, 300})});
  scene->addChild(dialogMenu, 10);
  h.pressKey(keys::kSpace);
  EXPECT_EQ(ran, "EY");
}

TEST_F(FocusFixture, AKeyPressedHandlerTakesKeysBeforeTheFocus) {
  std::vector<int> pressed, released;
  auto layer = Node::create();
  layer->setKeyPressedHandler([&](int key) {
    pressed.push_back(key);
    return key == keys::of('1');
  });
  layer->setKeyReleasedHandler([&](int key) { released.push_back(key); });
  scene->addChild(layer);
  h.pressKey(keys::of('1'));
  EXPECT_EQ(focusedName(), "-");  // taken: the focus never saw it
  h.pressKey(keys::kEnter);
  EXPECT_EQ(ran, "A");
  EXPECT_EQ(pressed, (std::vector<int>{keys::of('1'), keys::kEnter}));
  // The release of a key that pressed an item is the item's; the others reach the handlers.
  EXPECT_EQ(released, (std::vector<int>{keys::of('1')}));
}

namespace {
// Keeps the untextured triangles a node draws.
struct RingRecorder : NullRenderer {
  std::vector<Vertex> solid;
  void drawTriangles(const Texture* t, const Vertex* v, size_t n) override {
    NullRenderer::drawTriangles(t, v, n);
    if (!t) solid.insert(solid.end(), v, v + n);
  }
  Rect bounds() const {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : solid) {
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};
}  // namespace

TEST_F(FocusFixture, TheRingFollowsTheItemsSizeAndOutline) {
  RingRecorder r;
  items[4]->setScale(3);  // E: 192 x 192 round (300, 200)
  items[4]->visit(r, Mat4());
  EXPECT_TRUE(r.solid.empty());  // no ring without the focus
  items[4]->setFocusShown(true);
  items[4]->visit(r, Mat4());
  ASSERT_FALSE(r.solid.empty());
  const Rect item = items[4]->getWorldBoundingBox();
  const Rect ring = r.bounds();
  // Just outside the item on every side, a few units wide whatever the item's scale.
  for (float gap : {item.minX() - ring.minX(), ring.maxX() - item.maxX(), item.minY() - ring.minY(),
                    ring.maxY() - item.maxY()}) {
    EXPECT_GT(gap, 2);
    EXPECT_LT(gap, 40);
  }
  // A diamond outline: the ring hugs the diamond, so none of it lies near the
  // item's corners.
  items[4]->setFocusOutline({{32, 0}, {64, 32}, {32, 64}, {0, 32}});
  r.solid.clear();
  items[4]->visit(r, Mat4());
  ASSERT_FALSE(r.solid.empty());
  for (const Vertex& v : r.solid) {
    const float manhattan = std::abs(v.x - 300) + std::abs(v.y - 200);
    EXPECT_GT(manhattan, 96 - 1) << v.x << "," << v.y;
    EXPECT_LT(manhattan, 96 + 40 * 1.5f) << v.x << "," << v.y;
  }
}

TEST_F(FocusFixture, EveryChangeOfTheFocusIsDrawnAndNothingElseIs) {
  Director& d = Director::instance();
  h.step(3);  // idle: nothing to draw
  struct Step {
    const char* what;
    std::function<void()> act;
    bool draws;
  };
  const Step steps[] = {
      {"idle", [] {}, false},
      {"a key shows the focus", [&] { h.pressKey(keys::kTab); }, true},
      {"the same item again: nothing new", [] {}, false},
      {"the focus moves", [&] { h.pressKey(keys::kTab); }, true},
      {"the pointer hides it", [&] { h.moveMouse(); }, true},
      {"the pointer again: already hidden", [&] { h.moveMouse(); }, false},
  };
  for (const Step& s : steps) {
    const uint64_t before = d.framesDrawn();
    s.act();
    h.step();
    EXPECT_EQ(d.framesDrawn() - before, s.draws ? 1u : 0u) << s.what;
  }
}
