#pragma once
// The director owns the running scene, the view it draws into, the renderer and
// the frame loop. The host calls frame() once per display frame with the
// elapsed time; the director then runs the next-frame queue, every running
// node's actions and per-frame updates, and draws the scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/core/View.h"
#include "engine/math/Geometry.h"

namespace eng {

class Renderer;

struct FrameStats {
  int drawCalls = 0;
  int quads = 0;
  double cpuMilliseconds = 0;  // time spent in the last frame() call
};

class Director {
 public:
  static Director& instance();
  // Drops the scene, view, renderer and queues (hosts and the test harness call it
  // between runs).
  void reset();

  // --- view and resolution ---
  View* view() const { return view_.get(); }
  void setView(std::shared_ptr<View> view);
  void setFrameInterval(double seconds) { frameInterval_ = seconds; }
  double frameInterval() const { return frameInterval_; }
  void setDesignResolution(Size design, FitPolicy policy);
  Size designResolution() const { return design_; }
  // The part of the design area that scenes lay out for: the running scene's, or
  // the frame's after a resize once the next scene is created.
  Size visibleSize() const;
  Vec2 visibleOrigin() const;
  // Design units per frame pixel for the running scene (1 when the design
  // resolution equals the frame size).
  float contentScale() const;
  // Called as a scene is created: follows a frame that changed shape since the
  // last scene and returns the area the new scene lays out for.
  Rect layOutNewScene();
  // Where the running scene is shown, in frame pixels with y down (the whole
  // frame unless a resize left bars), and the mapping both ways.
  Rect shownArea() const;
  Vec2 frameToWorld(float xPixels, float yPixels) const;
  Vec2 worldToFrame(Vec2 world) const;
  // The colour of the bars beside a scene shown in a frame of another shape.
  static constexpr Color4B kBarColor{28, 30, 34, 255};

  // --- scenes ---
  void runWithScene(ScenePtr scene);
  // Replaces the running scene through a transition. While a transition runs,
  // input is ignored; the new scene enters (its updates and actions start) when
  // the transition starts, the old one stops updating at once and is released
  // when the transition ends. A replace during a transition finishes the
  // running transition at once first.
  void replaceScene(ScenePtr scene, Transition transition = Transition::none());
  Scene* runningScene() const;
  bool isInTransition() const;
  // Whether the last frame held a transition at its start, waiting for the
  // incoming scene's pictures (at most two seconds of frame time: a paced
  // host's frames pass real time, so a player waits two seconds at most).
  bool isHoldingForPictures() const;

  // --- frame loop ---
  void stopFrameLoop();
  void startFrameLoop();
  bool isFrameLoopRunning() const { return looping_; }
  // Asks the host to end the application after this frame.
  void end();
  bool hasEnded() const { return ended_; }
  // Runs fn on the game thread at the start of the next frame() while the loop runs.
  // Safe to call from any thread.
  void runOnNextFrame(std::function<void()> fn);
  // Runs fn on the game thread once `seconds` of frame time have passed (host
  // services that answer later, such as a watched video on the desktop).
  void runAfter(float seconds, std::function<void()> fn);
  // Runs fn on the game thread at the first frame() call at which the clock
  // seam (eng::clock()) has reached `epochSeconds`. These are looked at while
  // the frame loop is stopped too, since a host goes on calling frame() with
  // the game in the background (the desktop's reminders fall due in wall time).
  void runAtTime(int64_t epochSeconds, std::function<void()> fn);
  // One frame: queue, actions, updates, drawing. While the loop is stopped only
  // the calls due at a wall time run. The frame is drawn only when something
  // marked it dirty (core/Redraw.h) since the last one drawn; otherwise the
  // picture presented last is still the right one and the host presents
  // nothing (see frameDrawn()).
  void frame(float dt);
  const FrameStats& lastFrameStats() const { return stats_; }
  uint64_t frameCount() const { return frames_; }
  // Whether the last frame() drew a new picture, which the host then presents.
  bool frameDrawn() const { return drawn_; }
  // Frames drawn by frame() since the last reset.
  uint64_t framesDrawn() const { return framesDrawn_; }
  // With false, every frame is drawn whether or not anything changed (to
  // compare against, and for hosts that present every frame regardless).
  void setSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
  bool skipsUnchangedFrames() const { return skipUnchanged_; }

  // --- rendering ---
  void setRenderer(std::unique_ptr<Renderer> renderer);
  Renderer& renderer();
  bool hasRenderer() const { return renderer_ != nullptr; }
  // Draws the current state once without advancing time (screenshots).
  void drawFrame();

  // --- input from the host, in frame pixels with y down ---
  void touchBegan(float xPixels, float yPixels);
  void touchMoved(float xPixels, float yPixels);
  void touchEnded(float xPixels, float yPixels);
  // The touch in progress ends without a release: a listener's onCancelled, or
  // for a listener without one, onMoved and onEnded at a point outside the
  // scene's area, as if the finger had slid off the screen and lifted there
  // (a menu item does not fire, a dragged piece goes back).
  void touchCancelled();
  // A key goes down and comes up (keys:: codes; a pad's buttons too). A press
  // goes to a shortcut's item first, then to the key-pressed handlers, then to
  // the menus' focus (input/KeyFocus.h); a release ends what its press began,
  // or else reaches every key-released handler. A key pressed again before its
  // release is a held key repeating: it only moves the focus.
  void keyPressed(int keyCode);
  void keyReleased(int keyCode);
  // A held key that will not come up (its controller went away): what it
  // pressed goes back to normal without running.
  void keyCancelled(int keyCode);
  // The pointer moved (the mouse, without a button): the focus hides.
  void pointerMoved();
  // The menu item the key focus is on, if it is shown (tests, the tour).
  Node* focusedNode() const;
  // The same, already in design units with y up (the harness uses these).
  void touchBeganAt(Vec2 world);
  void touchMovedAt(Vec2 world);
  void touchEndedAt(Vec2 world);

 private:
  Director();
  struct Impl;
  std::shared_ptr<View> view_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Impl> impl_;
  Size design_{};
  Size layoutFrame_{};  // the frame size that design_ and the visible area belong to
  FitPolicy policy_ = FitPolicy::FillAndCrop;
  double frameInterval_ = 1.0 / 60;
  bool looping_ = true;
  bool ended_ = false;
  uint64_t frames_ = 0;
  uint64_t framesDrawn_ = 0;
  bool drawn_ = false;
  bool skipUnchanged_ = true;
  FrameStats stats_;
};

}  // namespace eng
