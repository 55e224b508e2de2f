// The director: fill-and-crop resolution, scene switches through transitions
// (input ignored, the old scene released, unused pictures dropped), the
// next-frame queue, timed calls, the frame loop switch, touches and keys.
#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "engine/core/Action.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Counts finished exits through a pointer, so two scenes may share one counter, as the test that
// replaces a scene during a transition does. The counter has to outlive the probe's exit.
struct ExitProbe : Scene {
  int* exits;
  explicit ExitProbe(int* counter) : exits(counter) {}
  void onExit() override {
    // The base exit runs first, so a raised count means the scene has already left.
    Scene::onExit();
    ++*exits;
  }
};

// A scene with one touch listener over the whole screen that counts touches.
ScenePtr touchCountingScene(int* began, int* ended) {
  auto scene = Scene::create();
  auto pad = Node::create();
  // The size is read once, here. The design resolution therefore has to be set before this is
  // called, and a later change does not resize the pad.
  pad->setContentSize(Director::instance().visibleSize());
  TouchListener l;
  l.onBegan = [began](const Touch&) {
    ++*began;
    return true;
  };
  l.onEnded = [ended](const Touch&) { ++*ended; };
  pad->addTouchListener(l);
  scene->addChild(pad);
  return scene;
}

}  // namespace

TEST(Director, FillAndCropKeepsTheAspectAndCropsTheOverflow) {
  struct Case {
    Size frame, design, visible;
    Vec2 origin;
  };
  // The scale is the larger of the two frame-to-design ratios. For the last row these are 1024 /
  // 1280 = 0.8 and 768 / 720 = 1.067, so 1024 / 1.067 = 960 units of the width stay visible and
  // (1280 - 960) / 2 = 160 are cropped at the left.
  const Case cases[] = {
      {{2048, 1536}, {2048, 1536}, {2048, 1536}, {0, 0}},   // design = frame: one unit per pixel
      {{1920, 1080}, {1280, 720}, {1280, 720}, {0, 0}},     // same aspect, scaled
      {{2000, 1000}, {1000, 1000}, {1000, 500}, {0, 250}},  // wider: top and bottom cropped
      {{1000, 2000}, {1000, 1000}, {500, 1000}, {250, 0}},  // taller: the sides cropped
      {{1024, 768}, {1280, 720}, {960, 720}, {160, 0}},
  };
  for (const Case& c : cases) {
    // The frame size belongs to the harness options, so a new harness is built for each row.
    Harness::Options o;
    o.frameSize = c.frame;
    Harness h(o);
    Director& d = Director::instance();
    d.setDesignResolution(c.design, FitPolicy::FillAndCrop);
    EXPECT_NEAR(d.visibleSize().width, c.visible.width, 1e-2f);
    EXPECT_NEAR(d.visibleSize().height, c.visible.height, 1e-2f);
    EXPECT_NEAR(d.visibleOrigin().x, c.origin.x, 1e-2f);
    EXPECT_NEAR(d.visibleOrigin().y, c.origin.y, 1e-2f);
  }
}

TEST(Director, ShowAllKeepsTheWholeDesignArea) {
  Harness::Options o;
  o.frameSize = {2000, 1000};
  Harness h(o);
  // The smaller ratio decides here: min(2000 / 1000, 1000 / 1000) = 1. The design area takes 1000
  // of the 2000 pixels of width, and nothing of it is cropped, so the origin stays at zero.
  Director::instance().setDesignResolution({1000, 1000}, FitPolicy::ShowAll);
  EXPECT_EQ(Director::instance().visibleSize(), Size(1000, 1000));
  EXPECT_EQ(Director::instance().visibleOrigin(), Vec2(0, 0));
}

// Pixels count down from the top and design units up from the bottom. At two pixels per unit 500
// of the 1000 design units are visible in height, from y = 250 to 750.
TEST(Director, HostTouchesInPixelsLandInDesignUnitsWithTheCrop) {
  Harness::Options o;
  o.frameSize = {2000, 1000};
  Harness h(o);
  Director& d = Director::instance();
  d.setDesignResolution({1000, 1000}, FitPolicy::FillAndCrop);
  auto scene = Scene::create();
  auto pad = Node::create();
  Vec2 seen{-1, -1};
  TouchListener l;
  l.onBegan = [&](const Touch& t) {
    seen = t.location;
    return true;
  };
  // No size is set on the pad, yet the touches in a corner and in the centre are both expected to
  // reach its listener.
  pad->addTouchListener(l);
  scene->addChild(pad);
  h.runScene(scene);
  // The top-left pixel is the top-left of the visible part: (0, 750) in design units.
  d.touchBegan(0, 0);
  EXPECT_NEAR(seen.x, 0, 1e-3f);
  EXPECT_NEAR(seen.y, 750, 1e-3f);
  // The first touch has to end before the second begins, because a touch that begins while another
  // is down is ignored.
  d.touchEnded(0, 0);
  d.touchBegan(1000, 500);  // the frame's centre is the design centre
  EXPECT_NEAR(seen.x, 500, 1e-3f);
  EXPECT_NEAR(seen.y, 500, 1e-3f);
  d.touchEnded(1000, 500);
}

TEST(Director, MoveInFromBottomSlidesTheNewSceneUpAndThenReleasesTheOldOne) {
  Harness h;
  int exits = 0;
  auto first = std::make_shared<ExitProbe>(&exits);
  std::weak_ptr<Scene> firstWatch = first;
  h.runScene(first);
  // The test gives up its own reference, so the weak pointer tells when the director has let go of
  // the old scene.
  first.reset();
  auto second = Scene::create();
  const float height = Director::instance().visibleSize().height;

  Director::instance().replaceScene(second, Transition::moveInFromBottom(0.5f));
  // The new scene counts as the running one from the moment of the switch, not from the end of the
  // slide.
  EXPECT_EQ(h.scene(), second.get());
  EXPECT_TRUE(Director::instance().isInTransition());
  EXPECT_NEAR(second->getPositionY(), -height, 1e-2f);
  h.step(15);
  // 15 of 30 frames is half the way, so half of the height is left to travel.
  EXPECT_NEAR(second->getPositionY(), -height / 2, 1.0f);
  // The old scene stays entered and alive while it can still be seen.
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(firstWatch.expired());
  // This makes 29 frames, one short of the end.
  h.step(14);
  EXPECT_TRUE(Director::instance().isInTransition());
  h.step(1);  // 30 frames = 0.5 s
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(second->getPosition(), Vec2(0, 0));
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(firstWatch.expired());
}

// A renderer still preparing pictures for `pending` more frames.
class PreparingRenderer : public NullRenderer {
 public:
  explicit PreparingRenderer(int frames) : pending_(frames) {}
  size_t picturesInPreparation() const override { return pending_ > 0 ? 1 : 0; }
  // Pictures go up at the start of every frame, drawn or not.
  bool prepareFrame() override {
    --pending_;
    return pending_ == 0;
  }

 private:
  int pending_;
};

// Counts the calls that hand freed memory back.
class TrimmingRenderer : public NullRenderer {
 public:
  // The counter belongs to the test, because the renderer itself is handed over to the director.
  explicit TrimmingRenderer(int& returned) : returned_(returned) {}
  void returnFreedMemory() override { ++returned_; }

 private:
  int& returned_;
};

// Memory goes back to the system after the first frame drawn (the driver's
// first code made) and once a scene has gone, with its pictures; a scene
// letting go of pictures while it runs does not trigger it.
TEST(Director, FreedMemoryIsReturnedAfterTheFirstFrameAndWhenASceneGoes) {
  for (bool transition : {false, true}) {
    Harness::Options fixtures;
    fixtures.assets = ENGINE_FIXTURES_DIR;
    Harness h(fixtures);
    int returned = 0;
    Director::instance().setRenderer(std::make_unique<TrimmingRenderer>(returned));
    auto first = Scene::create();
    first->addChild(Sprite::create("red_37x19.png"));
    h.runScene(std::move(first));
    h.step(1);
    EXPECT_EQ(returned, 1) << transition;
    h.step(3);
    Director::instance().renderer().releaseUnusedTextures();
    EXPECT_EQ(returned, 1) << transition;
    auto second = Scene::create();
    Director::instance().replaceScene(
        second, transition ? Transition::moveInFromBottom(0.2f) : Transition{});
    h.step(30);
    EXPECT_EQ(returned, 2) << transition;
    EXPECT_EQ(Director::instance().renderer().cachedTextureCount(), 0u) << transition;
  }
}

// The renderer hears that a switch is on from its first frame (the hold for
// pictures included) to its last, and off once the incoming scene runs alone.
TEST(Director, TheRendererHearsWhileAScenesSwitches) {
  class SwitchRenderer : public PreparingRenderer {
   public:
    explicit SwitchRenderer(std::vector<bool>& heard) : PreparingRenderer(2 + 5), heard_(heard) {}  // 2 frames before the switch
    void setSwitchingScenes(bool on) override { heard_.push_back(on); }

   private:
    std::vector<bool>& heard_;
  };
  Harness h;
  h.runScene(Scene::create());
  std::vector<bool> heard;
  Director::instance().setRenderer(std::make_unique<SwitchRenderer>(heard));
  h.step(2);
  EXPECT_EQ(heard, std::vector<bool>(2, false));
  heard.clear();
  Director::instance().replaceScene(Scene::create(), Transition::moveInFromBottom(0.5f));
  h.step(5);  // held for its pictures
  EXPECT_TRUE(Director::instance().isHoldingForPictures());
  h.step(40);  // the transition, then the incoming scene alone
  EXPECT_FALSE(Director::instance().isInTransition());
  ASSERT_EQ(heard.size(), 45u);
  const auto firstOff = std::find(heard.begin(), heard.end(), false);
  EXPECT_GE(firstOff - heard.begin(), 5 + 29);  // the hold and the half-second transition
  EXPECT_TRUE(std::all_of(heard.begin(), firstOff, [](bool on) { return on; }));
  EXPECT_TRUE(std::none_of(firstOff, heard.end(), [](bool on) { return on; }));
}

// While the incoming scene's pictures are prepared the transition waits at
// its start with nothing moving; it never waits longer than two seconds.
TEST(Director, TransitionWaitsAtItsStartForPicturesBeingPrepared) {
  for (auto [frames, held] : {std::pair{5, 5}, {90, 90}, {1000, 120}}) {
    Harness h;
    h.runScene(Scene::create());
    Director::instance().setRenderer(std::make_unique<PreparingRenderer>(frames));
    auto second = Scene::create();
    auto mover = Node::create();
    second->addChild(mover);
    mover->runAction(moveTo(1.0f, {600, 0}));
    const float height = Director::instance().visibleSize().height;
    Director::instance().replaceScene(second, Transition::moveInFromBottom(0.5f));
    h.step(held);
    EXPECT_NEAR(second->getPositionY(), -height, 1e-2f) << frames;
    EXPECT_EQ(mover->getPositionX(), 0) << frames;
    EXPECT_TRUE(Director::instance().isHoldingForPictures()) << frames;
    h.step(1);
    EXPECT_FALSE(Director::instance().isHoldingForPictures()) << frames;
    h.step(29);
    EXPECT_FALSE(Director::instance().isInTransition()) << frames;
    EXPECT_NEAR(mover->getPositionX(), 300, 1.0f) << frames;
  }
}

// The same when the switch is asked for by an action during the frame, as a
// button's press animation asks for it when it ends.
TEST(Director, TransitionAskedForDuringTheFrameWaitsForItsPictures) {
  Harness h;
  auto first = Scene::create();
  h.runScene(first);
  auto second = Scene::create();
  const float height = Director::instance().visibleSize().height;
  first->runAction(sequence({delay(0.1f), callFunc([&] {
    // The renderer is exchanged in the same call-back as the scene, so the frame in progress
    // already counts as one of its five and four are left.
    Director::instance().setRenderer(std::make_unique<PreparingRenderer>(5));
    Director::instance().replaceScene(second, Transition::moveInFromBottom(0.5f));
  })}));
  // The delay of 0.1 s ends after about 6 frames. The limit of 10 keeps the loop from running on
  // if the switch never comes.
  for (int i = 0; i < 10 && !Director::instance().isInTransition(); ++i) h.step(1);
  ASSERT_TRUE(Director::instance().isInTransition());
  h.step(4);  // the renderer is still preparing for these frames
  EXPECT_NEAR(second->getPositionY(), -height, 1e-2f);
  // The slide needs 30 frames once the pictures are ready; one more is allowed for.
  h.step(31);
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(second->getPositionY(), 0);
}

TEST(Director, TransitionsMoveOrFadeTheScenes) {
  Harness h;
  const float height = Director::instance().visibleSize().height;
  auto a = Scene::create();
  h.runScene(a);
  auto b = Scene::create();
  Director::instance().replaceScene(b, Transition::moveInFromTop(1));
  h.step(30);
  // The scene starts one height above its place, so after half of the second it is still half a
  // height up.
  EXPECT_NEAR(b->getPositionY(), height / 2, 1.0f);
  h.step(30);
  EXPECT_EQ(b->getPositionY(), 0);

  auto c = Scene::create();
  Director::instance().replaceScene(c, Transition::crossFade(1));
  // The incoming scene is made transparent at the switch itself, before a frame has run.
  EXPECT_EQ(c->getOpacity(), 0);
  h.step(15);
  // A quarter of the way the new scene has 255 / 4, about 64, and the old one the remaining 191.
  // The margin of 2 allows for rounding.
  EXPECT_NEAR(c->getOpacity(), 64, 2);
  EXPECT_NEAR(b->getOpacity(), 191, 2);
  h.step(45);
  EXPECT_EQ(c->getOpacity(), 255);
}

TEST(Director, InputIsIgnoredWhileATransitionRuns) {
  Harness h;
  h.runScene(Scene::create());
  int began = 0, ended = 0, keys = 0;
  auto next = touchCountingScene(&began, &ended);
  next->setKeyReleasedHandler([&](int) { ++keys; });
  Director::instance().replaceScene(next, Transition::crossFade(0.5f));
  // A tap reports whether it was taken, so false is the expected answer during the transition.
  EXPECT_FALSE(h.tap(next.get()));
  h.touchDown({100, 100});
  h.touchUp({100, 100});
  h.pressBack();
  EXPECT_EQ(began, 0);
  EXPECT_EQ(keys, 0);
  h.step(30);
  // The counts below are 1 and not 2: what came in during the transition was dropped, not kept for
  // later.
  h.touchDown({100, 100});
  h.touchUp({100, 100});
  h.pressBack();
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(keys, 1);
  // This tap aims at the pad, the scene's first child, and shows that a tap is taken again.
  EXPECT_TRUE(h.tap(next->getChildren()[0].get()));
  EXPECT_EQ(began, 2);
}

TEST(Director, OldSceneStopsUpdatingAtOnceWhenATransitionStarts) {
  Harness h;
  auto old = Scene::create();
  auto mover = Node::create();
  old->addChild(mover);
  h.runScene(old);
  // Ten seconds is far longer than the test, so the mover can stand still only because its scene
  // is no longer updated.
  mover->runAction(moveBy(10, {600, 0}));
  h.step(1);
  const float x = mover->getPositionX();
  auto next = Scene::create();
  auto newMover = Node::create();
  next->addChild(newMover);
  newMover->runAction(moveBy(10, {600, 0}));
  Director::instance().replaceScene(next, Transition::moveInFromBottom(0.5f));
  h.step(10);
  EXPECT_EQ(mover->getPositionX(), x);
  // With no pictures to wait for, the new scene's actions run while it is still sliding in.
  EXPECT_GT(newMover->getPositionX(), 0);
}

TEST(Director, ReplacingDuringATransitionLandsTheFirstOneAtOnce) {
  Harness h;
  int exits = 0;
  // Both probes add to the same counter, so its value tells how many of the two scenes have left.
  h.runScene(std::make_shared<ExitProbe>(&exits));
  auto middle = std::make_shared<ExitProbe>(&exits);
  Director::instance().replaceScene(middle, Transition::moveInFromTop(0.5f));
  h.step(5);
  auto last = Scene::create();
  // The second switch finishes the first at once: the first scene exits and the middle one jumps
  // to its final place, then becomes the outgoing scene of the cross-fade. No frame is stepped
  // before the checks.
  Director::instance().replaceScene(last, Transition::crossFade(0.5f));
  EXPECT_EQ(exits, 1);                           // the first scene is gone
  EXPECT_EQ(middle->getPosition(), Vec2(0, 0));  // landed where it belongs
  EXPECT_EQ(h.scene(), last.get());
  // 30 frames end the cross-fade, and the middle scene exits as the second one.
  h.step(30);
  EXPECT_EQ(exits, 2);
}

TEST(Director, SwitchWithoutTransitionFromAButtonIsSafeAndReleasesPictures) {
  Harness h;
  auto first = Scene::create();
  bool pressed = false;
  auto item = MenuItemImage::create("missing/first.png", "", [&](Node*) {
    pressed = true;
    // The button's own scene goes away while its call-back runs.
    Director::instance().replaceScene(Scene::create());
  });
  item->setPosition(300, 300);
  first->addChild(Menu::create({item}));
  std::weak_ptr<Scene> watch = first;
  h.runScene(first);
  first.reset();
  EXPECT_EQ(Director::instance().renderer().cachedTextureCount(), 1u);
  // The shared pointers are dropped so that nothing in the test keeps the scene or the button
  // alive. The raw pointer stays valid because the running scene owns the item through its menu;
  // after the tap it must not be used again.
  Node* raw = item.get();
  item.reset();
  EXPECT_TRUE(h.tap(raw));
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(Director::instance().renderer().cachedTextureCount(), 0u);
}

TEST(Director, NextFrameQueueRunsInOrderOnTheNextFrameOnly) {
  Harness h;
  h.runScene(Scene::create());
  std::vector<int> order;
  Director& d = Director::instance();
  d.runOnNextFrame([&] {
    order.push_back(1);
    d.runOnNextFrame([&] { order.push_back(3); });  // queued while running: next frame
  });
  d.runOnNextFrame([&] { order.push_back(2); });
  // Queuing a call never runs it on the spot.
  EXPECT_TRUE(order.empty());
  h.step(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // Call 3 is already queued at this point. The stopped loop keeps it for later instead of running
  // or losing it.
  d.stopFrameLoop();
  h.step(3);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  d.startFrameLoop();
  h.step(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Director, NextFrameQueueTakesCallsFromOtherThreads) {
  Harness h;
  h.runScene(Scene::create());
  int ran = 0;  // only touched on this (the game) thread
  std::vector<std::thread> hosts;
  for (int t = 0; t < 4; ++t) {
    hosts.emplace_back([&] {
      // The host threads just queue the calls. The increments run on the game thread during the
      // step, so a plain int is enough.
      for (int i = 0; i < 250; ++i) Director::instance().runOnNextFrame([&] { ++ran; });
    });
  }
  // All threads are joined before the step, so 4 x 250 = 1000 calls are waiting, and one frame has
  // to run them all.
  for (auto& t : hosts) t.join();
  EXPECT_EQ(ran, 0);
  h.step(1);
  EXPECT_EQ(ran, 1000);
}

TEST(Director, StoppedLoopRunsNoActionsOrTimedCalls) {
  Harness h;
  auto scene = Scene::create();
  auto node = Node::create();
  scene->addChild(node);
  h.runScene(scene);
  int fired = 0;
  Director& d = Director::instance();
  // Half a second is 30 running frames: 10 before the stop, then 19 and 1 after it. The 60 steps
  // in between must not count.
  d.runAfter(0.5f, [&] { ++fired; });
  node->runAction(moveBy(1, {60, 0}));
  h.step(10);
  d.stopFrameLoop();
  EXPECT_FALSE(d.isFrameLoopRunning());
  const uint64_t frames = d.frameCount();
  const float x = node->getPositionX();
  h.step(60);
  EXPECT_EQ(node->getPositionX(), x);
  EXPECT_EQ(d.frameCount(), frames);
  EXPECT_EQ(fired, 0);
  d.startFrameLoop();
  h.step(19);
  EXPECT_EQ(fired, 0);
  h.step(1);  // 30 running frames = 0.5 s
  EXPECT_EQ(fired, 1);
  // A second more shows that the timed call fires once and does not repeat.
  h.step(60);
  EXPECT_EQ(fired, 1);
}

TEST(Director, FrameTimeNeverRunsBackwards) {
  Harness h;
  auto scene = Scene::create();
  auto node = Node::create();
  scene->addChild(node);
  h.runScene(scene);
  node->runAction(moveBy(1, {60, 0}));
  h.step(30);
  const float x = node->getPositionX();
  // Both odd frame times must count as no time at all. A NaN added to an action's elapsed time
  // would stay there, as any sum with NaN is NaN again.
  Director::instance().frame(-0.5f);
  Director::instance().frame(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(node->getPositionX(), x);
  h.step(30);
  // The node lands exactly after 60 good frames, so the two odd ones neither delayed nor advanced
  // the action.
  EXPECT_EQ(node->getPositionX(), 60);
}

TEST(Director, EndIsRecordedForTheHost) {
  Harness h;
  // The director is reached through one shared instance, so the flag is first checked to be clear.
  EXPECT_FALSE(Director::instance().hasEnded());
  Director::instance().end();
  EXPECT_TRUE(Director::instance().hasEnded());
}

TEST(Director, TopmostListenerClaimsTheTouchAndSwallowsIt) {
  Harness h;
  auto scene = Scene::create();
  std::vector<std::string> seen;
  // Adds a node that claims its touches and logs them under its name. The name is captured by
  // value because the listeners outlive this call, while the log is shared by reference.
  auto make = [&](const std::string& name, int z, bool swallow) {
    auto n = Node::create();
    TouchListener l;
    l.swallow = swallow;
    l.onBegan = [&seen, name](const Touch&) {
      seen.push_back(name + " began");
      return true;
    };
    l.onMoved = [&seen, name](const Touch&) { seen.push_back(name + " moved"); };
    l.onEnded = [&seen, name](const Touch&) { seen.push_back(name + " ended"); };
    n->addTouchListener(l);
    scene->addChild(n, z);
    return n;
  };
  make("back", 0, true);
  auto front = make("front", 5, true);
  h.runScene(scene);
  h.touchDown({10, 10});
  h.touchMove({20, 20});
  h.touchUp({20, 20});
  EXPECT_EQ(seen, (std::vector<std::string>{"front began", "front moved", "front ended"}));

  // A listener that does not swallow lets the one behind it see the touch too.
  seen.clear();
  // With the front node gone, the glass lies over the swallowing back node.
  front->removeFromParent();
  make("glass", 9, false);
  h.touchDown({10, 10});
  h.touchUp({10, 10});
  // The two listeners take turns phase by phase, the one in front first, rather than one after the
  // other.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"glass began", "back began", "glass ended", "back ended"}));

  // Hidden nodes take no touches.
  seen.clear();
  // The last child is the glass, which was added last and has the highest z; it is not the node
  // named "back".
  scene->getChildren().back()->setVisible(false);
  h.touchDown({10, 10});
  h.touchUp({10, 10});
  EXPECT_EQ(seen, (std::vector<std::string>{"back began", "back ended"}));
}

TEST(Director, OneTouchAtATime) {
  Harness h;
  int began = 0, ended = 0;
  h.runScene(touchCountingScene(&began, &ended));
  h.touchDown({10, 10});
  h.touchDown({50, 50});  // a second finger is not a new touch
  h.touchUp({50, 50});
  // The first release ended the touch although it came at another place than the press. This one
  // finds no touch to end.
  h.touchUp({50, 50});
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);
}

TEST(Director, KeyReleasesReachEveryRegisteredHandlerOfTheRunningScene) {
  Harness h;
  auto scene = Scene::create();
  auto layer = Layer::create();
  std::vector<int> codes;
  layer->setKeyReleasedHandler([&](int code) { codes.push_back(code); });
  scene->addChild(layer);
  h.runScene(scene);
  h.pressBack();
  h.keyRelease(keys::kBackspace);
  // The back key arrives as 6 and the backspace key as 7, in the order of their release.
  EXPECT_EQ(codes, (std::vector<int>{6, 7}));
  layer->setVisible(false);  // keys do not depend on what is shown
  h.pressBack();
  EXPECT_EQ(codes.size(), 3u);
  // Taking the layer out of the scene also takes its handler out of reach, so the count stays at
  // 3.
  scene->removeChild(layer.get());
  h.pressBack();
  EXPECT_EQ(codes.size(), 3u);
}

namespace {
// A scene whose whole area is one touch pad; records where touches land.
ScenePtr padScene(std::vector<Vec2>* began) {
  auto scene = Scene::create();
  auto pad = Node::create();
  // The pad keeps the size it gets here when the frame is resized later.
  pad->setContentSize(Director::instance().visibleSize());
  TouchListener l;
  l.onBegan = [began](const Touch& t) {
    began->push_back(t.location);
    return true;
  };
  pad->addTouchListener(l);
  scene->addChild(pad);
  return scene;
}
}  // namespace

TEST(Director, AResizedFrameShowsTheRunningSceneWholeAndTheNextSceneTakesTheNewShape) {
  struct Case {
    Size frame;
    Rect shown;   // where the 1280 x 720 scene lands, pixels, y down
    Vec2 onABar;  // a pixel beside it
  };
  // The smaller ratio sets the scale and the rest is split into two equal bars. For 1024 x 768 it
  // is min(0.8, 1.067) = 0.8, so the scene is 576 pixels high with (768 - 576) / 2 = 96 above it.
  // For 720 x 1280 it is 0.5625, so 405 high with 437.5 above.
  const Case cases[] = {
      {{1024, 768}, {0, 96, 1024, 576}, {500, 40}},       // 4:3: bars above and below
      {{1680, 720}, {200, 0, 1280, 720}, {100, 360}},     // 21:9: bars left and right
      {{720, 1280}, {0, 437.5f, 720, 405}, {360, 1000}},  // tall
  };
  for (const Case& c : cases) {
    Harness::Options o;
    o.frameSize = {1280, 720};
    Harness h(o);
    Director& d = Director::instance();
    std::vector<Vec2> began;
    h.runScene(padScene(&began));
    d.view()->setFrameSize(c.frame);
    h.step();

    EXPECT_EQ(d.shownArea(), c.shown);
    // Dialogs opened now still lay out for the running scene.
    EXPECT_EQ(d.visibleSize(), Size(1280, 720));
    d.touchBegan(c.onABar.x, c.onABar.y);
    d.touchEnded(c.onABar.x, c.onABar.y);
    EXPECT_TRUE(began.empty()) << "a touch on a bar reached the scene";
    // The centre of the frame is the centre of the scene; its corners are its corners.
    d.touchBegan(c.frame.width / 2, c.frame.height / 2);
    // Where the touch ends does not matter, since the pad records just the beginnings; it has to
    // end so that the next one can begin.
    d.touchEnded(0, 0);
    // The shown area counts y downwards, so its greatest y is the lower edge and this point is the
    // scene's corner (0, 0). The 0.01 pixel keeps the touch off the bar.
    d.touchBegan(c.shown.minX() + 0.01f, c.shown.maxY() - 0.01f);
    d.touchEnded(0, 0);
    ASSERT_EQ(began.size(), 2u);
    EXPECT_NEAR(began[0].x, 640, 1e-2f);
    EXPECT_NEAR(began[0].y, 360, 1e-2f);
    EXPECT_NEAR(began[1].x, 0, 0.1f);
    EXPECT_NEAR(began[1].y, 0, 0.1f);

    // The next scene is laid out for the frame as it is now: one unit per pixel again.
    auto next = Scene::create();
    // Creating a scene is enough to take the new shape. The visible size follows at once, before
    // the scene runs.
    EXPECT_EQ(next->layoutArea(), Rect(0, 0, c.frame.width, c.frame.height));
    EXPECT_EQ(d.visibleSize(), c.frame);
    h.runScene(next);
    EXPECT_EQ(d.shownArea(), Rect(0, 0, c.frame.width, c.frame.height));
  }
}

TEST(Director, ADesignOtherThanTheFrameKeepsItsPixelsPerUnitAfterAResize) {
  Harness::Options o;
  o.frameSize = {2000, 1000};
  Harness h(o);
  Director& d = Director::instance();
  d.setDesignResolution({1000, 500}, FitPolicy::FillAndCrop);  // two pixels per unit
  d.view()->setFrameSize({1000, 1000});
  // 2000 pixels over 1000 units made two pixels per unit. Keeping that, the new frame of 1000 x
  // 1000 pixels gives a scene of 500 x 500 units.
  const Rect area = Scene::create()->layoutArea();
  EXPECT_EQ(area, Rect(0, 0, 500, 500));
  EXPECT_FLOAT_EQ(d.designResolution().width, 500);
}

TEST(Director, ACancelledTouchSlidesOffTheSceneForListenersWithoutTheirOwnCancel) {
  Harness h;
  auto scene = Scene::create();
  std::vector<std::string> seen;
  Vec2 endedAt;
  auto plain = Node::create();
  TouchListener l;
  // Without swallowing, one touch reaches both nodes, so their reactions to the same cancel can be
  // compared.
  l.swallow = false;
  l.onBegan = [](const Touch&) { return true; };
  l.onMoved = [&](const Touch&) { seen.push_back("moved"); };
  l.onEnded = [&](const Touch& t) {
    seen.push_back("ended");
    endedAt = t.location;
  };
  plain->addTouchListener(l);
  auto own = Node::create();
  // The copy keeps the moved and ended handlers, so their absence from the log for this node shows
  // that its own cancel handler takes their place.
  TouchListener m = l;
  m.onCancelled = [&](const Touch&) { seen.push_back("cancelled"); };
  own->addTouchListener(m);
  scene->addChild(plain);
  scene->addChild(own);
  h.runScene(scene);

  h.touchDown({100, 100});
  Director::instance().touchCancelled();
  // The node added last is in front and is told first: "cancelled" is its entry. The plain one
  // gets a move and then an end instead.
  EXPECT_EQ(seen, (std::vector<std::string>{"cancelled", "moved", "ended"}));
  // The end lies outside the scene, so a listener that looks at where the touch was released finds
  // it off its own area.
  EXPECT_FALSE(scene->layoutArea().containsPoint(endedAt));
  h.touchUp({100, 100});  // the release after the cancel belongs to nobody
  EXPECT_EQ(seen.size(), 3u);
}

// A frame is drawn only when something on screen changed since the last one;
// the updates run either way.
TEST(Director, DrawsAFrameOnlyAfterAChangeThatShows) {
  Harness h;
  auto scene = Scene::create();
  auto node = Sprite::create("missing.png");
  auto label = Label::createWithSystemFont("a", "", 20);
  auto offstage = Node::create();  // in no scene
  scene->addChild(node);
  scene->addChild(label);
  h.runScene(scene);
  int updates = 0;
  struct Ticker : Node {
    int* count;
    explicit Ticker(int* c) : count(c) {}
    void update(float) override { ++*count; }
  };
  auto ticker = std::make_shared<Ticker>(&updates);
  ticker->scheduleUpdate();
  scene->addChild(ticker);
  h.step(2);
  Director& d = Director::instance();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool draws;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a position", [&] { node->setPosition(10, 20); }, true},
      {"the same position", [&] { node->setPosition(10, 20); }, false},
      {"a scale", [&] { node->setScale(2); }, true},
      {"a rotation", [&] { node->setRotationY(30); }, true},
      {"a colour",
       [&] {
         node->setColor({1, 2, 3});
       },
       true},
      {"an opacity", [&] { node->setOpacity(100); }, true},
      {"the visibility", [&] { node->setVisible(false); }, true},
      {"the z-order", [&] { node->setLocalZOrder(4); }, true},
      {"a text", [&] { label->setString("b"); }, true},
      {"the same text", [&] { label->setString("b"); }, false},
      {"a new child", [&] { scene->addChild(Node::create()); }, true},
      {"a removed child", [&] { label->removeFromParent(); }, true},
      {"a node in no scene", [&] { offstage->setPosition(5, 5); }, false},
      {"a picture", [&] { node->setPicture("other.png"); }, true},
      {"the frame's size",
       [&] {
         d.view()->setFrameSize({640, 480});
       },
       true},
      {"a scene switch", [&] { d.replaceScene(Scene::create()); }, true},
  };
  for (const Case& c : cases) {
    c.change();
    const uint64_t before = d.framesDrawn();
    h.step(1);
    EXPECT_EQ(d.framesDrawn() - before, c.draws ? 1u : 0u) << c.what;
    EXPECT_EQ(d.frameDrawn(), c.draws) << c.what;
    h.step(1);
    EXPECT_FALSE(d.frameDrawn()) << c.what << ", the frame after";
  }
  // An action stepping draws only through what it changes.
  auto mover = Node::create();
  d.runningScene()->addChild(mover);
  mover->runAction(moveTo(0.5f, {100, 0}));
  const uint64_t before = d.framesDrawn();
  h.step(60);
  EXPECT_EQ(d.framesDrawn() - before, 30u);
  // Every frame's update ran, drawn or not, until the switch took its scene away.
  EXPECT_EQ(updates, int(2 + 2 * (std::size(cases) - 1)));

  d.setSkipUnchangedFrames(false);
  h.step(1);
  EXPECT_TRUE(d.frameDrawn());
}
