#include "engine/core/Director.h"

#include <algorithm>
#include <chrono>

#include "engine/core/CallQueue.h"
#include "engine/core/Redraw.h"
#include "engine/core/Scheduler.h"
#include "engine/input/KeyFocus.h"
#include "engine/input/TouchDispatch.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
using placement::isEmpty;
using placement::Placement;
using placement::placementOf;

// See Action.cpp: a transition ends in the frame whose summed time reaches it.
constexpr double kTimeSlack = 1e-6;
// The longest a switch waits for its pictures. Drawing the incoming scene
// before they are decoded would decode them on the frame anyway, so a long
// wait is still the smoother one; the limit only guards against a decode that
// never ends.
constexpr double kLongestHold = 2.0;
}  // namespace

namespace {
InputTargets frontToBack(Scene* scene, bool wantTouch);
}  // namespace

// --- director state ---

struct Director::Impl {
  ScenePtr running;
  ScenePtr outgoing;                // the scene that leaves while a transition runs
  detail::TransitionRun switching;  // the transition under way, while outgoing is set
  // While the incoming scene's pictures are still being prepared, a
  // transition waits at its start (at most kLongestHold seconds of frames):
  // nothing moves and only the outgoing scene is drawn, so no frame waits for
  // a decode.
  double heldTime = 0;
  bool holding = false;

  detail::CallQueue calls;

  // Scenes that left the screen, kept until no call-back of theirs can still be
  // on the stack, then dropped; the renderer then lets go of unused pictures.
  std::vector<ScenePtr> retired;
  bool texturesToRelease = false;
  int dispatchDepth = 0;

  TouchDispatch input;
  KeyFocus focus;
  std::vector<int> keysDown;  // pressed and not yet released

  void retire(ScenePtr scene) {
    scene->onExit();
    retired.push_back(std::move(scene));
    texturesToRelease = true;
  }

  void releaseRetired(Director& d) {
    if (dispatchDepth > 0 || (retired.empty() && !texturesToRelease)) return;
    std::vector<ScenePtr> gone;
    gone.swap(retired);
    const bool scenesWent = !gone.empty();
    gone.clear();
    if (texturesToRelease && d.renderer_) d.renderer_->releaseUnusedTextures();
    texturesToRelease = false;
    if (scenesWent && d.renderer_) d.renderer_->returnFreedMemory();
  }

  void applyTransition(Director& d) {
    switching.apply(*running, *outgoing, d.visibleSize().height);
  }

  void finishTransition() {
    if (!outgoing) return;
    switching.land(*running, *outgoing);
    retire(std::move(outgoing));
    outgoing.reset();
  }

  void cancelTouch(const Rect& area) {
    ++dispatchDepth;
    input.cancel(area);
    --dispatchDepth;
  }
};

Director& Director::instance() {
  // Never destroyed, so that nodes still alive at exit find it intact.
  static Director* director = new Director;
  return *director;
}

Director::Director() : impl_(std::make_unique<Impl>()) {}

void Director::reset() {
  Impl& s = *impl_;
  if (s.outgoing) s.outgoing->onExit();
  if (s.running) s.running->onExit();
  // Move everything out first: destroying a scene or a queued call may call us.
  auto old = std::make_unique<Impl>();
  std::swap(old, impl_);
  old.reset();
  detail::Scheduler::instance().clear();
  renderer_.reset();
  view_.reset();
  design_ = {};
  layoutFrame_ = {};
  policy_ = FitPolicy::FillAndCrop;
  frameInterval_ = 1.0 / 60;
  looping_ = true;
  ended_ = false;
  frames_ = 0;
  framesDrawn_ = 0;
  drawn_ = false;
  skipUnchanged_ = true;
  stats_ = {};
  markFrameDirty();
}

// --- view and resolution ---

void Director::setView(std::shared_ptr<View> view) {
  view_ = std::move(view);
  markFrameDirty();
  if (view_) layoutFrame_ = view_->frameSize();
}

void Director::setDesignResolution(Size design, FitPolicy policy) {
  design_ = design;
  policy_ = policy;
  layoutFrame_ = view_ ? view_->frameSize() : design;
}

Size Director::visibleSize() const {
  if (isEmpty(design_) && !view_) return {};
  return placement::visibleAreaOf(layoutFrame_, design_, policy_).size;
}

Vec2 Director::visibleOrigin() const {
  if (isEmpty(design_) || !view_) return {};
  return placement::visibleAreaOf(layoutFrame_, design_, policy_).origin;
}

Rect Director::layOutNewScene() {
  const Size frame = view_ ? view_->frameSize() : layoutFrame_;
  if (!isEmpty(frame) && !isEmpty(layoutFrame_) && !(frame == layoutFrame_) && !isEmpty(design_)) {
    // Same pixels per unit, the frame's new shape.
    design_ = design_ == layoutFrame_ ? frame
                                      : Size{design_.width * frame.width / layoutFrame_.width,
                                             design_.height * frame.height / layoutFrame_.height};
  }
  if (!isEmpty(frame)) layoutFrame_ = frame;
  return {visibleOrigin().x, visibleOrigin().y, visibleSize().width, visibleSize().height};
}

namespace {
Rect shownAreaOf(const Scene* scene, const Director& d) {
  if (scene && !isEmpty(scene->layoutArea().size)) return scene->layoutArea();
  return {d.visibleOrigin().x, d.visibleOrigin().y, d.visibleSize().width, d.visibleSize().height};
}

Size frameOf(const View* view, const Rect& area) {
  return view ? view->frameSize() : area.size;
}
}  // namespace

float Director::contentScale() const {
  const Rect area = shownAreaOf(runningScene(), *this);
  return 1.0f / placementOf(area, frameOf(view_.get(), area)).scale;
}

Rect Director::shownArea() const {
  const Rect area = shownAreaOf(runningScene(), *this);
  const Size frame = frameOf(view_.get(), area);
  const Placement p = placementOf(area, frame);
  return {(area.minX() - p.frameOrigin.x) * p.scale,
          frame.height - (area.maxY() - p.frameOrigin.y) * p.scale, area.size.width * p.scale,
          area.size.height * p.scale};
}

Vec2 Director::frameToWorld(float xPixels, float yPixels) const {
  const Rect area = shownAreaOf(runningScene(), *this);
  const Size frame = frameOf(view_.get(), area);
  const Placement p = placementOf(area, frame);
  return {p.frameOrigin.x + xPixels / p.scale,
          p.frameOrigin.y + (frame.height - yPixels) / p.scale};
}

Vec2 Director::worldToFrame(Vec2 world) const {
  const Rect area = shownAreaOf(runningScene(), *this);
  const Size frame = frameOf(view_.get(), area);
  const Placement p = placementOf(area, frame);
  return {(world.x - p.frameOrigin.x) * p.scale,
          frame.height - (world.y - p.frameOrigin.y) * p.scale};
}

// --- scenes ---

void Director::runWithScene(ScenePtr scene) {
  if (!scene) return;
  if (impl_->running) {
    replaceScene(std::move(scene));
    return;
  }
  impl_->running = std::move(scene);
  impl_->running->onEnter();
  markFrameDirty();
}

void Director::replaceScene(ScenePtr scene, Transition transition) {
  Impl& s = *impl_;
  if (!scene || scene == s.running) return;
  if (!s.running) {
    runWithScene(std::move(scene));
    return;
  }
  s.finishTransition();  // a switch during a transition lands the running one first
  s.cancelTouch(shownAreaOf(s.running.get(), *this));
  ScenePtr old = std::move(s.running);
  s.running = std::move(scene);
  if (transition.kind == TransitionKind::None || transition.duration <= 0) {
    s.retire(std::move(old));
    s.running->onEnter();
  } else {
    s.outgoing = std::move(old);
    s.switching.start(transition, *s.running, *s.outgoing);
    s.heldTime = 0;
    s.running->onEnter();
    s.applyTransition(*this);
  }
  markFrameDirty();
  s.releaseRetired(*this);
}

Scene* Director::runningScene() const {
  return impl_->running.get();
}

bool Director::isInTransition() const {
  return impl_->outgoing != nullptr;
}

bool Director::isHoldingForPictures() const {
  return impl_->outgoing != nullptr && impl_->holding;
}

// --- frame loop ---

void Director::stopFrameLoop() {
  looping_ = false;
}
void Director::startFrameLoop() {
  if (!looping_) markPictureLost();  // back from the background: the screen is the host's again
  looping_ = true;
}
void Director::end() {
  ended_ = true;
}

void Director::runOnNextFrame(std::function<void()> fn) {
  impl_->calls.runOnNextFrame(std::move(fn));
}

void Director::runAfter(float seconds, std::function<void()> fn) {
  impl_->calls.runAfter(seconds, std::move(fn));
}

void Director::runAtTime(int64_t epochSeconds, std::function<void()> fn) {
  impl_->calls.runAtTime(epochSeconds, std::move(fn));
}

void Director::frame(float dt) {
  drawn_ = false;
  if (!looping_) {
    impl_->calls.runDueAtTime();
    return;
  }
  if (!(dt > 0)) dt = 0;  // a clock that went backwards (or NaN) moves nothing back
  const auto started = std::chrono::steady_clock::now();
  Impl& s = *impl_;
  ++frames_;
  ++s.dispatchDepth;

  // Calls queued before this frame, then those that fall due.
  s.calls.runFrame(dt);

  auto hold = [&] {
    s.holding = s.outgoing && s.switching.elapsed == 0 && s.heldTime + kTimeSlack < kLongestHold &&
                renderer_ && renderer_->picturesInPreparation() > 0;
    if (s.holding) s.heldTime += dt;
  };
  hold();
  if (s.running && !s.holding) {
    detail::Scheduler::instance().step(dt, s.running.get());
    // A switch asked for by this frame's updates (a button's press animation
    // ending, say) waits for its pictures too, instead of decoding them all
    // on this frame when it draws the incoming scene.
    hold();
  }

  if (s.outgoing && !s.holding) {
    s.switching.elapsed += dt;
    if (s.switching.elapsed + kTimeSlack >= s.switching.transition.duration) {
      s.finishTransition();
    } else {
      s.applyTransition(*this);
    }
  }
  // The focus follows dialogs that open and buttons that go.
  if (s.focus.isShown() && s.running && !s.outgoing)
    s.focus.follow(frontToBack(s.running.get(), true));
  --s.dispatchDepth;

  // A switch (its hold and its transition) draws frames that change whole.
  renderer().setSwitchingScenes(s.outgoing != nullptr);
  // Pictures go up whether or not the frame is drawn; one that arrived may
  // show (a drawn picture is always complete, so this only errs towards a
  // frame too many).
  if (renderer().prepareFrame()) markFrameDirty();
  // Drawing every frame draws each one whole, as before frames were compared.
  if (takePictureLost() || !skipUnchanged_) renderer().forgetLastFrame();
  if (takeFrameDirty() || !skipUnchanged_) {
    drawFrame();
    // A frame the renderer finds equal to the last one is not presented either.
    drawn_ = renderer().lastFrameChanged();
    if (drawn_) ++framesDrawn_;
    // The first frame's draws have the driver make its code, in memory it
    // frees again; the heap would keep those pages for the rest of the run.
    if (drawn_ && framesDrawn_ == 1) renderer().returnFreedMemory();
  }
  s.releaseRetired(*this);
  stats_.cpuMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// --- rendering ---

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
  renderer_ = std::move(renderer);
}

Renderer& Director::renderer() {
  if (!renderer_) renderer_ = std::make_unique<NullRenderer>();
  return *renderer_;
}

namespace {
void drawQuad(Renderer& r, float x0, float y0, float x1, float y1, Color4B c) {
  if (!(x1 > x0) || !(y1 > y0)) return;
  const Vertex v[6] = {{x0, y0, 0, 0, 0, c}, {x1, y0, 0, 0, 0, c}, {x1, y1, 0, 0, 0, c},
                       {x0, y0, 0, 0, 0, c}, {x1, y1, 0, 0, 0, c}, {x0, y1, 0, 0, 0, c}};
  r.drawTriangles(nullptr, v, 6);
}
}  // namespace

void Director::drawFrame() {
  Renderer& r = renderer();
  Impl& s = *impl_;
  const Rect area = shownAreaOf(s.running.get(), *this);
  const Size frame = frameOf(view_.get(), area);
  const Placement fit = placementOf(area, frame);
  Mat4 projection;
  if (!isEmpty(fit.frameInDesign)) {
    // A 60-degree field of view over the scene's own area: the eye is 0.866 of
    // its height above the plane.
    const float eyeZ =
        (isEmpty(area.size) ? fit.frameInDesign.height : area.size.height) * 0.8660254f;
    projection = Mat4::perspectiveFor2D(fit.frameInDesign.width, fit.frameInDesign.height, eyeZ) *
                 Mat4::translation(-fit.frameOrigin.x, -fit.frameOrigin.y, 0);
  }
  const bool bars = placement::leavesBars(area, fit);
  r.beginFrame(static_cast<int>(frame.width), static_cast<int>(frame.height), projection,
               bars ? kBarColor : Color4B{0, 0, 0, 255});
  const Mat4 identity;
  if (s.outgoing)
    s.outgoing->visit(r, placement::fitInto(shownAreaOf(s.outgoing.get(), *this), area));
  if (s.running && !(s.holding && s.outgoing)) s.running->visit(r, identity);
  if (bars) {
    // Drawn last, so that nothing of a sliding scene shows outside its area.
    const float x0 = fit.frameOrigin.x, y0 = fit.frameOrigin.y;
    const float x1 = x0 + fit.frameInDesign.width, y1 = y0 + fit.frameInDesign.height;
    drawQuad(r, x0, y0, area.minX(), y1, kBarColor);
    drawQuad(r, area.maxX(), y0, x1, y1, kBarColor);
    drawQuad(r, area.minX(), y0, area.maxX(), area.minY(), kBarColor);
    drawQuad(r, area.minX(), area.maxY(), area.maxX(), y1, kBarColor);
  }
  r.endFrame();
  const RenderStats rs = r.stats();
  stats_.drawCalls = rs.drawCalls;
  stats_.quads = rs.triangles / 2;
}

// --- input ---

namespace {
// Nodes with touch listeners or key handlers, front-most first (the reverse of
// the drawing order); hidden subtrees take no touches, but keys reach them.
void collectInDrawOrder(Node* node, bool wantTouch, InputTargets& out) {
  if (wantTouch && !node->isVisible()) return;
  const auto& kids = node->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) {
    collectInDrawOrder(kids[i].get(), wantTouch, out);
  }
  const bool wanted = wantTouch ? !node->touchListeners().empty()
                                : node->keyReleasedHandler() || node->keyPressedHandler();
  if (wanted) out.push_back(node->self());
  for (; i < kids.size(); ++i) collectInDrawOrder(kids[i].get(), wantTouch, out);
}

InputTargets frontToBack(Scene* scene, bool wantTouch) {
  InputTargets out;
  if (scene) collectInDrawOrder(scene, wantTouch, out);
  std::reverse(out.begin(), out.end());
  return out;
}
}  // namespace

void Director::touchBegan(float xPixels, float yPixels) {
  const Vec2 world = frameToWorld(xPixels, yPixels);
  // A touch that begins on a bar beside the scene reaches nobody.
  Rect area = shownAreaOf(runningScene(), *this);
  const float slackX = area.size.width * 1e-4f, slackY = area.size.height * 1e-4f;
  area = {area.minX() - slackX, area.minY() - slackY, area.size.width + 2 * slackX,
          area.size.height + 2 * slackY};
  if (!area.containsPoint(world)) return;
  touchBeganAt(world);
}

void Director::touchMoved(float xPixels, float yPixels) {
  touchMovedAt(frameToWorld(xPixels, yPixels));
}

void Director::touchEnded(float xPixels, float yPixels) {
  touchEndedAt(frameToWorld(xPixels, yPixels));
}

void Director::touchCancelled() {
  impl_->cancelTouch(shownAreaOf(impl_->running.get(), *this));
  impl_->input.letGo();
  impl_->releaseRetired(*this);
}

void Director::touchBeganAt(Vec2 world) {
  Impl& s = *impl_;
  if (!s.input.press(world)) return;
  s.focus.hide();
  if (!s.running || s.outgoing) return;  // input is ignored while a transition runs
  ++s.dispatchDepth;
  s.input.offer(frontToBack(s.running.get(), true));
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

void Director::touchMovedAt(Vec2 world) {
  Impl& s = *impl_;
  if (!s.input.slide(world) || s.outgoing) return;
  ++s.dispatchDepth;
  s.input.deliverMove();
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

void Director::touchEndedAt(Vec2 world) {
  Impl& s = *impl_;
  if (!s.input.lift(world)) return;
  if (s.outgoing) {
    s.cancelTouch(shownAreaOf(s.running.get(), *this));
    return;
  }
  ++s.dispatchDepth;
  s.input.deliverEnd();
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

void Director::keyPressed(int keyCode) {
  Impl& s = *impl_;
  const bool repeat = std::find(s.keysDown.begin(), s.keysDown.end(), keyCode) != s.keysDown.end();
  if (!repeat) s.keysDown.push_back(keyCode);
  if (!s.running || s.outgoing) return;  // input is ignored while a transition runs
  ++s.dispatchDepth;
  const InputTargets shown = frontToBack(s.running.get(), true);
  bool taken = repeat || s.focus.pressShortcut(keyCode, shown);
  if (!taken) {
    for (const auto& target : frontToBack(s.running.get(), false)) {
      if (!target->takesKeys()) continue;
      const auto handler = target->keyPressedHandler();  // may replace itself
      if (handler && handler(keyCode)) {
        taken = true;
        break;
      }
    }
  }
  if (!taken || (repeat && KeyFocus::movesFocus(keyCode))) s.focus.keyDown(keyCode, repeat, shown);
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

void Director::keyReleased(int keyCode) {
  Impl& s = *impl_;
  std::erase(s.keysDown, keyCode);
  ++s.dispatchDepth;
  // A press that began before a switch ends with its item, which has gone.
  const bool ended = s.focus.keyUp(keyCode);
  if (!ended && s.running && !s.outgoing)
    TouchDispatch::keyReleased(keyCode, frontToBack(s.running.get(), false));
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

void Director::keyCancelled(int keyCode) {
  Impl& s = *impl_;
  std::erase(s.keysDown, keyCode);
  s.focus.cancel(keyCode);
}

void Director::pointerMoved() {
  impl_->focus.hide();
}

Node* Director::focusedNode() const {
  if (!impl_->focus.isShown()) return nullptr;
  return dynamic_cast<Node*>(impl_->focus.focused().get());
}

}  // namespace eng
