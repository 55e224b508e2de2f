// The node tree: transforms, bounds and hit tests (also turned about x and y),
// z-order, tags, removal with clean-up, cascading colour and opacity.
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// The anchor is a fraction of the size, so the default puts a node's position at its centre: for a
// 100 x 40 box that is the local point (50, 20).
NodePtr box(float w, float h, Vec2 anchor = {0.5f, 0.5f}) {
  auto n = Node::create();
  n->setContentSize({w, h});
  n->setAnchorPoint(anchor);
  return n;
}

// Turned boxes pass through sines and cosines, so each field is compared with a small absolute
// tolerance instead of exactly.
void expectRect(Rect r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.origin.x, x, 1e-3f);
  EXPECT_NEAR(r.origin.y, y, 1e-3f);
  EXPECT_NEAR(r.size.width, w, 1e-3f);
  EXPECT_NEAR(r.size.height, h, 1e-3f);
}

}  // namespace

// Bounds are gathered by union: a box of no area (an empty node) adds nothing,
// wherever it stands.
TEST(Rect, UnionHoldsBothAndLeavesOutBoxesOfNoArea) {
  const Rect a{10, 20, 30, 40};
  // In the first case a spans x 10 to 40 and y 20 to 60, the other box x 50 to 60 and y 0 to 10,
  // which gives 50 x 60 from (10, 0). In the third case one zero side is enough to leave the box
  // out, although its height is 5.
  const struct {
    Rect left, right, expected;
  } cases[] = {
      {a, Rect{50, 0, 10, 10}, Rect{10, 0, 50, 60}},
      {a, Rect{500, 500, 0, 0}, a},
      {Rect{-100, -100, 0, 5}, a, a},
      {Rect{}, Rect{}, Rect{}},
  };
  for (const auto& c : cases) {
    // Both orders are checked because the box of no area may be the object called or the argument.
    EXPECT_EQ(c.left.unionWith(c.right), c.expected);
    EXPECT_EQ(c.right.unionWith(c.left), c.expected);
  }
}

TEST(Node, BoundingBoxFollowsPositionAnchorScaleAndRotation) {
  auto n = box(100, 40);
  n->setPosition(200, 300);
  // The centre stands at (200, 300), so the corner is 200 - 50 = 150 and 300 - 20 = 280.
  expectRect(n->getBoundingBox(), 150, 280, 100, 40);

  n->setScale(2, 0.5f);
  expectRect(n->getBoundingBox(), 100, 290, 200, 20);

  n->setScale(1);
  n->setRotation(90);  // clockwise: the long side now stands upright
  // Width and height swap about the unmoved centre: 200 - 20 = 180 and 300 - 50 = 250.
  expectRect(n->getBoundingBox(), 180, 250, 40, 100);

  n->setRotation(0);
  // Changing the anchor leaves the position as it is and shifts the box, whose lower left corner
  // now lies on (200, 300).
  n->setAnchorPoint({0, 0});
  expectRect(n->getBoundingBox(), 200, 300, 100, 40);
}

TEST(Node, ClockwiseRotationMovesTheRightEdgeDown) {
  auto n = box(100, 10, {0, 0.5f});
  n->setRotation(90);
  // The pivot is the local point (0, 5) and sits at the world origin. The tip is 100 to its right,
  // and a clockwise quarter turn with y pointing up takes it to (0, -100).
  const Vec2 tip = n->convertToWorldSpace({100, 5});
  EXPECT_NEAR(tip.x, 0, 1e-3f);
  EXPECT_NEAR(tip.y, -100, 1e-3f);
}

TEST(Node, WorldAndLocalConversionsRoundTripThroughNestedParents) {
  auto outer = box(400, 400, {0, 0});
  outer->setPosition(50, 60);
  outer->setScale(2);
  auto inner = box(30, 20);
  inner->setPosition(100, 100);
  inner->setRotation(30);
  outer->addChild(inner);

  // The local point (15, 10) is the inner node's anchor, so it lands on the node's position
  // whatever the rotation. The outer node then doubles and shifts it, to (250, 260).
  const Vec2 centre = inner->convertToWorldSpace({15, 10});
  EXPECT_NEAR(centre.x, 50 + 2 * 100, 1e-3f);
  EXPECT_NEAR(centre.y, 60 + 2 * 100, 1e-3f);
  for (Vec2 p : {Vec2{0, 0}, Vec2{30, 20}, Vec2{7, 13}}) {
    const Vec2 back = inner->convertToNodeSpace(inner->convertToWorldSpace(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  EXPECT_TRUE(inner->containsWorldPoint(centre));
  // In the world the inner node measures 60 x 40, so no corner is more than about 36 from the
  // centre, and 80 away is outside at any angle.
  EXPECT_FALSE(inner->containsWorldPoint({centre.x + 80, centre.y}));
  // The world box of the inner node is twice its own size (before rotation).
  const Rect wb = inner->getWorldBoundingBox();
  EXPECT_NEAR(wb.midX(), centre.x, 1e-3f);
  EXPECT_NEAR(wb.midY(), centre.y, 1e-3f);
}

TEST(Node, CardTurnedAboutTheVerticalAxisIsEdgeOn) {
  auto card = box(80, 120);
  card->setPosition(500, 400);
  card->setRotationY(90);
  const Vec2 left = card->convertToWorldSpace({0, 60});
  const Vec2 right = card->convertToWorldSpace({80, 60});
  // Both edges end up at the card's own x, 500, and differ only in depth.
  EXPECT_NEAR(left.x, right.x, 1e-3f);
  EXPECT_NEAR(card->getWorldBoundingBox().size.width, 0, 1e-3f);
  EXPECT_NEAR(card->getWorldBoundingBox().size.height, 120, 1e-3f);
  // Nothing of it can be touched, not even its centre.
  EXPECT_FALSE(card->containsWorldPoint({500, 400}));
  // The flat bounding box ignores the turn.
  expectRect(card->getBoundingBox(), 460, 340, 80, 120);
  // Half-way back it is touchable again, and foreshortened to cos(45 degrees).
  card->setRotationY(45);
  EXPECT_TRUE(card->containsWorldPoint({500, 400}));
  // That is about 56.6. The world box drops the depth and applies no perspective, or the width
  // would not be a plain cosine.
  EXPECT_NEAR(card->getWorldBoundingBox().size.width, 80 * std::cos(M_PI / 4), 1e-2f);
}

TEST(Node, CellTiltedAboutTheHorizontalAxisIsForeshortened) {
  auto cell = box(100, 100);
  cell->setRotationX(40);
  const Rect wb = cell->getWorldBoundingBox();
  EXPECT_NEAR(wb.size.width, 100, 1e-3f);
  EXPECT_NEAR(wb.size.height, 100 * std::cos(40 * M_PI / 180), 1e-2f);
  // The tilted edges leave the screen plane, so the projection shrinks one and grows the other.
  const Vec3 top = cell->nodeToWorldTransform().transformPoint({50, 100, 0});
  const Vec3 bottom = cell->nodeToWorldTransform().transformPoint({50, 0, 0});
  // Each edge is 50 from the axis, so its depth is 50 * sin(40 degrees), about 32. The sign is
  // left open here; the next check only asks that the two be opposite.
  EXPECT_GT(std::fabs(top.z), 10);
  EXPECT_NEAR(top.z, -bottom.z, 1e-3f);
}

TEST(Node, PerspectiveMapsTheScreenPlaneOneToOneAndEnlargesWhatIsNearer) {
  const float w = 1000, h = 600, eye = h * 0.866f;
  const Mat4 p = Mat4::perspectiveFor2D(w, h, eye);
  // The corners of the z = 0 plane must land on the corners of clip space, -1 and 1, so that flat
  // nodes keep their size in pixels.
  const Vec3 bl = p.transformPoint({0, 0, 0}), tr = p.transformPoint({w, h, 0});
  EXPECT_NEAR(bl.x, -1, 1e-4f);
  EXPECT_NEAR(bl.y, -1, 1e-4f);
  EXPECT_NEAR(tr.x, 1, 1e-4f);
  EXPECT_NEAR(tr.y, 1, 1e-4f);
  // A corner is used because a point on the view axis would stay put at every depth. Positive z is
  // towards the viewer.
  const Vec3 nearer = p.transformPoint({w, h, 50});
  const Vec3 farther = p.transformPoint({w, h, -50});
  EXPECT_GT(nearer.x, 1);
  EXPECT_LT(farther.x, 1);
}

TEST(Node, MatrixInverseUndoesTheTransform) {
  // No scale factor is zero, since a matrix that flattens an axis has no inverse. The point has a
  // depth too, so the third row is tested as well.
  const Mat4 m = Mat4::translation(3, -4, 5) * Mat4::rotationY(30) * Mat4::scaling(2, 3, 1);
  const Vec3 p{7, 11, -2};
  const Vec3 back = m.inverted().transformPoint(m.transformPoint(p));
  EXPECT_NEAR(back.x, p.x, 1e-3f);
  EXPECT_NEAR(back.y, p.y, 1e-3f);
  EXPECT_NEAR(back.z, p.z, 1e-3f);
}

TEST(Node, ChildrenSortByZOrderThenInsertion) {
  auto parent = Node::create();
  auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
  parent->addChild(a, 5, 1);
  parent->addChild(b, -1, 2);
  parent->addChild(c, 5, 3);
  parent->addChild(d, 0, 4);
  std::vector<int> tags;
  for (auto& n : parent->getChildren()) tags.push_back(n->getTag());
  // Sorted by z the nodes are b (-1), d (0), then a and c (both 5), where a comes first because it
  // was added first.
  EXPECT_EQ(tags, (std::vector<int>{2, 4, 1, 3}));

  // A change of z on a child already in the tree must reorder its parent's list, with no frame run
  // in between.
  b->setLocalZOrder(10);
  tags.clear();
  for (auto& n : parent->getChildren()) tags.push_back(n->getTag());
  EXPECT_EQ(tags, (std::vector<int>{4, 1, 3, 2}));
}

TEST(Node, ReparentingMovesAChildAndLoopsAreRefused) {
  auto a = Node::create(), b = Node::create(), c = Node::create();
  a->addChild(b);
  b->addChild(c);
  c->addChild(a);  // would close a loop
  // The shortest loop, a node under itself, is refused too. The loop before it closes through a
  // grandparent, so looking at the direct parent alone would not catch it.
  b->addChild(b);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(b->getChildrenCount(), 1u);
  // A node has one parent at most, so adding it elsewhere takes it out of the old parent's list
  // first.
  a->addChild(c);  // moves c up from b
  EXPECT_EQ(c->getParent(), a.get());
  EXPECT_EQ(b->getChildrenCount(), 0u);
  EXPECT_EQ(a->getChildrenCount(), 2u);
}

TEST(Node, FindAndRemoveByTag) {
  auto parent = Node::create();
  auto first = Node::create(), second = Node::create();
  parent->addChild(first, 0, 7);
  parent->addChild(second, 0, 7);
  EXPECT_EQ(parent->getChildByTag(7), first.get());
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  // One call removes a single match, the same one the lookup returns, and leaves the second node
  // with that tag in place.
  parent->removeChildByTag(7);
  EXPECT_EQ(parent->getChildByTag(7), second.get());
  EXPECT_EQ(first->getParent(), nullptr);
  parent->removeChildByTag(99);  // absent: nothing happens
  EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST(Node, RemovalWithCleanupStopsTheActionsOfTheWholeSubtree) {
  Harness h;
  auto scene = Scene::create();
  auto holder = Node::create(), child = Node::create(), kept = Node::create();
  holder->addChild(child);
  scene->addChild(holder, 0, 1);
  scene->addChild(kept, 0, 2);
  h.runScene(scene);
  // The moves last a second, so the few steps that follow must leave them unfinished; otherwise
  // the counts below would prove nothing.
  holder->runAction(moveBy(1, {100, 0}));
  child->runAction(moveBy(1, {100, 0}));
  kept->runAction(moveBy(1, {100, 0}));
  h.step(6);

  scene->removeChildByTag(1, true);
  // The local pointers keep the removed nodes alive, so they can still be asked about their state.
  EXPECT_EQ(holder->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(holder->isRunning());
  EXPECT_FALSE(child->isRunning());

  // Without clean-up the actions stay, paused while the node is off the scene.
  scene->removeChildByTag(2, false);
  EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
  const float x = kept->getPositionX();
  h.step(6);
  // The comparison is exact because a paused action may not move the node at all.
  EXPECT_EQ(kept->getPositionX(), x);
  scene->addChild(kept);
  h.step(6);
  // Adding the node back resumes the same move, with no new call to run it.
  EXPECT_GT(kept->getPositionX(), x);
}

TEST(Node, ColourAndOpacityCascadeToChildren) {
  auto parent = Node::create(), child = Node::create();
  parent->addChild(child);
  parent->setOpacity(128);
  parent->setColor({255, 0, 128});
  child->setOpacity(128);
  child->setColor({100, 200, 255});
  // Each channel is multiplied by the parent's and divided by 255: alpha 128 * 128 / 255 is about
  // 64, red 100 * 255 / 255 stays 100, green 200 * 0 is 0 and blue 255 * 128 / 255 is 128.
  const Color4B c = child->displayedColor();
  EXPECT_EQ(c.a, 64);
  EXPECT_EQ(c.r, 100);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 128);
  // The cascade runs downwards only, so the child's opacity leaves the parent's alone.
  EXPECT_EQ(parent->displayedColor().a, 128);
}

TEST(Node, VisibilityOnScreenNeedsEveryAncestor) {
  auto a = Node::create(), b = Node::create(), c = Node::create();
  a->addChild(b);
  b->addChild(c);
  // No scene is running here: the answer depends on the visible flags up the chain, not on being
  // attached to a scene.
  EXPECT_TRUE(c->isVisibleOnScreen());
  b->setVisible(false);
  EXPECT_FALSE(c->isVisibleOnScreen());
  // The node's own flag is untouched by a hidden ancestor.
  EXPECT_TRUE(c->isVisible());
}

TEST(Node, EnterAndExitFollowTheRunningScene) {
  Harness h;
  struct Probe : Node {
    int enters = 0, exits = 0;
    void onEnter() override {
      // The overrides call the base first so that the node still does its own entering and leaving
      // work.
      Node::onEnter();
      ++enters;
    }
    void onExit() override {
      Node::onExit();
      ++exits;
    }
  };
  auto probe = std::make_shared<Probe>();
  auto scene = Scene::create();
  auto holder = Node::create();
  holder->addChild(probe);
  scene->addChild(holder);
  // Joining a scene that is not running yet counts as no entry; that comes when the scene is run,
  // and reaches nodes below the first level.
  EXPECT_EQ(probe->enters, 0);
  h.runScene(scene);
  EXPECT_EQ(probe->enters, 1);
  EXPECT_TRUE(probe->isRunning());
  holder->removeChild(probe.get());
  // The exit and the second entry happen within the calls that remove and add the node, without a
  // step of the harness.
  EXPECT_EQ(probe->exits, 1);
  scene->addChild(probe);
  EXPECT_EQ(probe->enters, 2);
}
