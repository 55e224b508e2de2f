// Timed actions on the frame clock: exact landing, the frame an action ends
// in, sequences carrying the overshoot, call-backs that stop or remove.
#include "engine/core/Action.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// A node in a running scene, stepped by the harness at 1/60 s.
struct ActionFixture : ::testing::Test {
  Harness h;
  ScenePtr scene = Scene::create();
  NodePtr node = Node::create();
  void SetUp() override {
    scene->addChild(node);
    h.runScene(scene);
  }
};

// Steps an action by hand and returns after how many steps it was done.
int stepsUntilDone(const ActionPtr& a, Node& target, float dt, int limit = 1000) {
  a->start(&target);
  for (int i = 1; i <= limit; ++i) {
    a->step(dt);
    if (a->isDone()) return i;
  }
  return -1;
}

}  // namespace

TEST_F(ActionFixture, IntervalActionsFinishInTheFrameTheirTimeIsReachedAndLandExactly) {
  struct Case {
    const char* name;
    float duration;
    int frames;  // at 60 frames a second
  };
  for (const Case& c : {Case{"half a second", 0.5f, 30}, Case{"one frame", 1.0f / 60, 1},
                        Case{"0.65 s", 0.65f, 39}, Case{"1.2 s", 1.2f, 72}}) {
    SCOPED_TRACE(c.name);
    node->stopAllActions();
    node->setPosition(0, 0);
    node->runAction(moveTo(c.duration, {123.5f, -7.25f}));
    h.step(c.frames - 1);
    EXPECT_NE(node->getPosition(), Vec2(123.5f, -7.25f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.step(1);
    EXPECT_EQ(node->getPosition(), Vec2(123.5f, -7.25f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionFixture, EveryKindLandsOnItsTarget) {
  node->setPosition(10, 10);
  node->runAction(spawn({moveBy(0.3f, {5, -5}), rotateTo(0.3f, 270), rotateXTo(0.3f, 40),
                         rotateYTo(0.3f, 90), scaleTo(0.3f, 2.2f), fadeTo(0.3f, 250)}));
  h.step(9);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  h.step(9);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(node->getPosition(), Vec2(15, 5));
  EXPECT_EQ(node->getRotation(), 270);
  EXPECT_EQ(node->getRotationX(), 40);
  EXPECT_EQ(node->getRotationY(), 90);
  EXPECT_EQ(node->getScaleX(), 2.2f);
  EXPECT_EQ(node->getScaleY(), 2.2f);
  EXPECT_EQ(node->getOpacity(), 250);
}

TEST_F(ActionFixture, InBetweenValuesAreInterpolated) {
  node->runAction(moveTo(1, {60, 0}));
  h.step(30);
  EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
  node->stopAllActions();
  node->runAction(scaleTo(1, 3, 5));
  h.step(15);
  EXPECT_NEAR(node->getScaleX(), 1.5f, 0.01f);
  EXPECT_NEAR(node->getScaleY(), 2.0f, 0.01f);
}

TEST(Action, SequenceCarriesTheOvershootIntoTheNextAction) {
  auto node = Node::create();
  // Steps of 0.3 s: the delay of 0.5 s ends 0.1 s into the second step, and
  // that 0.1 s already moves the node a tenth of the way.
  auto seq = sequence({delay(0.5f), moveBy(1.0f, {100, 0})});
  seq->start(node.get());
  seq->step(0.3f);
  EXPECT_EQ(node->getPositionX(), 0);
  seq->step(0.3f);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
  seq->step(0.3f);
  EXPECT_NEAR(node->getPositionX(), 40, 1e-3f);
  // 1.5 s in total: done in the fifth step, the 0.1 s left over is returned.
  seq->step(0.3f);
  EXPECT_FALSE(seq->isDone());
  const float left = seq->step(0.3f);
  EXPECT_TRUE(seq->isDone());
  EXPECT_NEAR(left, 0, 1e-5f);
  EXPECT_EQ(node->getPositionX(), 100);
}

TEST(Action, ChainOfDelaysDoesNotDriftFromTheFrameClock) {
  // Waits of 0.25 s stepped by 0.1 s: with the overshoot carried over, four
  // of them end at 1.0 s (10 steps); rounded up one by one they would take 12.
  auto node = Node::create();
  auto seq = sequence({delay(0.25f), delay(0.25f), delay(0.25f), delay(0.25f)});
  EXPECT_EQ(stepsUntilDone(seq, *node, 0.1f), 10);
}

TEST(Action, CallbacksInASequenceRunInTheFrameThePreviousStepEnds) {
  auto node = Node::create();
  std::vector<int> order;
  auto seq =
      sequence({callFunc([&] { order.push_back(1); }), delay(0.1f),
                callFunc([&] { order.push_back(2); }), callFunc([&] { order.push_back(3); })});
  seq->start(node.get());
  seq->step(0.05f);
  EXPECT_EQ(order, (std::vector<int>{1}));
  seq->step(0.05f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(seq->isDone());
}

TEST(Action, SpawnIsDoneWhenItsLongestPartIs) {
  auto node = Node::create();
  EXPECT_EQ(stepsUntilDone(spawn({delay(0.2f), moveBy(0.5f, {10, 0}), delay(0.1f)}), *node, 0.1f),
            5);
  EXPECT_EQ(node->getPositionX(), 10);
}

TEST(Action, CloneRunsAgainFromTheStart) {
  auto a = Node::create(), b = Node::create();
  auto seq = sequence({moveBy(0.2f, {10, 0}), moveBy(0.2f, {0, 10})});
  EXPECT_EQ(stepsUntilDone(seq, *a, 0.1f), 4);
  auto again = seq->clone();
  EXPECT_FALSE(again->isDone());
  EXPECT_EQ(stepsUntilDone(again, *b, 0.1f), 4);
  EXPECT_EQ(b->getPosition(), Vec2(10, 10));
}

TEST_F(ActionFixture, RemoveSelfTakesTheNodeOffAndStopsTheRest) {
  auto doomed = Node::create();
  std::weak_ptr<Node> watch = doomed;
  bool after = false;
  scene->addChild(doomed, 0, 5);
  doomed->runAction(sequence({delay(0.1f), removeSelf(), callFunc([&] { after = true; })}));
  doomed.reset();
  h.step(5);
  EXPECT_NE(scene->getChildByTag(5), nullptr);
  h.step(1);
  EXPECT_EQ(scene->getChildByTag(5), nullptr);
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(after);
}

TEST_F(ActionFixture, CallbackThatStopsItsOwnNodesActionsEndsTheSequence) {
  int later = 0;
  node->runAction(sequence(
      {delay(0.05f), callFunc([&] { node->stopAllActions(); }), callFunc([&] { ++later; })}));
  node->runAction(moveBy(1, {100, 0}));
  h.step(10);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  const float x = node->getPositionX();
  h.step(10);
  EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(ActionFixture, ShowAndHideAndStopAction) {
  node->runAction(sequence({hide(), delay(0.1f), show()}));
  h.step(1);
  EXPECT_FALSE(node->isVisible());
  h.step(6);
  EXPECT_TRUE(node->isVisible());

  auto move = moveBy(1, {60, 0});
  node->runAction(move);
  h.step(1);
  node->stopAction(move);
  const float x = node->getPositionX();
  h.step(5);
  EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(ActionFixture, ActionStartedInACallbackBeginsNextFrame) {
  auto other = Node::create();
  scene->addChild(other);
  node->runAction(callFunc([&] { other->runAction(moveBy(2.0f / 60, {2, 0})); }));
  h.step(1);
  EXPECT_EQ(other->getPositionX(), 0);
  h.step(1);
  EXPECT_NEAR(other->getPositionX(), 1, 1e-3f);
  h.step(1);
  EXPECT_EQ(other->getPositionX(), 2);
}

TEST_F(ActionFixture, PerFrameUpdateRunsAfterActionsWithTheFrameTime) {
  struct Counter : Node {
    std::vector<float> dts;
    float xSeen = -1;
    void update(float dt) override {
      dts.push_back(dt);
      xSeen = getPositionX();
    }
  };
  auto c = std::make_shared<Counter>();
  scene->addChild(c);
  c->scheduleUpdate();
  c->runAction(moveTo(1.0f / 60, {9, 0}));
  h.step(3);
  ASSERT_EQ(c->dts.size(), 3u);
  EXPECT_FLOAT_EQ(c->dts[0], 1.0f / 60);
  EXPECT_EQ(c->xSeen, 9);  // the move had landed before the first update saw it
  c->unscheduleUpdate();
  h.step(3);
  EXPECT_EQ(c->dts.size(), 3u);
}
