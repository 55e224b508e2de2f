#include "engine/core/Director.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/core/Scheduler.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"

namespace eng {

// --- views ---

namespace {
View::Factory& viewFactory() {
  static View::Factory* factory = new View::Factory;
  return *factory;
}
Size headlessFrameSize{1280, 720};

// See Action.cpp: a transition ends in the frame whose summed time reaches it.
constexpr double kTimeSlack = 1e-6;
constexpr int kMostHeldFrames = 30;
}  // namespace

std::shared_ptr<View> View::create(const std::string& name) {
  if (viewFactory()) {
    if (auto view = viewFactory()(name)) return view;
  }
  return std::make_shared<View>(name, headlessFrameSize);
}

void View::setFactory(Factory factory) {
  viewFactory() = std::move(factory);
}

void View::setHeadlessFrameSize(Size size) {
  headlessFrameSize = size;
}

// --- director state ---

struct Director::Impl {
  ScenePtr running;
  ScenePtr outgoing;  // the scene that leaves while a transition runs
  Transition transition;
  double transitionElapsed = 0;
  Vec2 incomingPosition;
  uint8_t incomingOpacity = 255;
  uint8_t outgoingOpacity = 255;
  // While the incoming scene's pictures are still being prepared, a
  // transition waits at its start (at most kMostHeldFrames frames): nothing
  // moves and only the outgoing scene is drawn, so no frame waits for a decode.
  int heldFrames = 0;
  bool holding = false;

  // Filled from any thread (a host callback may hop over with it), emptied by frame().
  std::mutex nextFrameMutex;
  std::vector<std::function<void()>> nextFrame;
  struct Timed {
    double remaining;
    std::function<void()> fn;
  };
  std::vector<Timed> timed;

  // Scenes that left the screen, kept until no call-back of theirs can still be
  // on the stack, then dropped; the renderer then lets go of unused pictures.
  std::vector<ScenePtr> retired;
  bool texturesToRelease = false;
  int dispatchDepth = 0;

  struct Claim {
    std::weak_ptr<Node> node;
    TouchListener listener;
  };
  std::vector<Claim> claims;
  bool touchDown = false;
  Touch touch;

  void retire(ScenePtr scene) {
    scene->onExit();
    retired.push_back(std::move(scene));
    texturesToRelease = true;
  }

  void releaseRetired(Director& d) {
    if (dispatchDepth > 0 || (retired.empty() && !texturesToRelease)) return;
    std::vector<ScenePtr> gone;
    gone.swap(retired);
    gone.clear();
    if (texturesToRelease && d.renderer_) d.renderer_->releaseUnusedTextures();
    texturesToRelease = false;
  }

  void applyTransition(Director& d) {
    const float p = transition.duration > 0
                        ? static_cast<float>(std::min(1.0, transitionElapsed / transition.duration))
                        : 1.0f;
    const float h = d.visibleSize().height;
    switch (transition.kind) {
      case TransitionKind::MoveInFromBottom:
        running->setPosition(incomingPosition.x, incomingPosition.y - h * (1 - p));
        break;
      case TransitionKind::MoveInFromTop:
        running->setPosition(incomingPosition.x, incomingPosition.y + h * (1 - p));
        break;
      case TransitionKind::CrossFade:
        outgoing->setOpacity(static_cast<uint8_t>(outgoingOpacity * (1 - p) + 0.5f));
        running->setOpacity(static_cast<uint8_t>(incomingOpacity * p + 0.5f));
        break;
      case TransitionKind::None:
        break;
    }
  }

  void finishTransition() {
    if (!outgoing) return;
    running->setPosition(incomingPosition);
    running->setOpacity(incomingOpacity);
    outgoing->setOpacity(outgoingOpacity);
    retire(std::move(outgoing));
    outgoing.reset();
  }

  // The touch in progress ends for whoever claimed it; the rest of it is ignored.
  void cancelTouch() {
    std::vector<Claim> gone;
    gone.swap(claims);
    ++dispatchDepth;
    for (Claim& c : gone) {
      NodePtr n = c.node.lock();
      if (n && c.listener.onCancelled) c.listener.onCancelled(touch);
    }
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
  policy_ = FitPolicy::FillAndCrop;
  frameInterval_ = 1.0 / 60;
  looping_ = true;
  ended_ = false;
  frames_ = 0;
  stats_ = {};
}

// --- view and resolution ---

void Director::setView(std::shared_ptr<View> view) {
  view_ = std::move(view);
}

void Director::setDesignResolution(Size design, FitPolicy policy) {
  design_ = design;
  policy_ = policy;
}

namespace {
struct Fit {
  float scale = 1;     // frame pixels per design unit
  Vec2 frameOrigin;    // the frame's bottom-left corner in design units
  Size frameInDesign;  // the frame's size in design units
};

Fit fitOf(const View* view, Size design, FitPolicy policy) {
  Fit f;
  const Size frame = view ? view->frameSize() : design;
  f.frameInDesign = frame;
  if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) return f;
  const float sx = frame.width / design.width, sy = frame.height / design.height;
  f.scale = policy == FitPolicy::FillAndCrop ? std::max(sx, sy) : std::min(sx, sy);
  f.frameInDesign = {frame.width / f.scale, frame.height / f.scale};
  // The design area sits centred in the frame.
  f.frameOrigin = {(design.width - f.frameInDesign.width) / 2,
                   (design.height - f.frameInDesign.height) / 2};
  return f;
}
}  // namespace

Size Director::visibleSize() const {
  if (design_.width <= 0 || design_.height <= 0) return view_ ? view_->frameSize() : Size{};
  if (policy_ == FitPolicy::ShowAll || !view_) return design_;
  return fitOf(view_.get(), design_, policy_).frameInDesign;
}

Vec2 Director::visibleOrigin() const {
  if (design_.width <= 0 || design_.height <= 0 || policy_ == FitPolicy::ShowAll || !view_) {
    return {};
  }
  return fitOf(view_.get(), design_, policy_).frameOrigin;
}

float Director::contentScale() const {
  return 1.0f / fitOf(view_.get(), design_, policy_).scale;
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
}

void Director::replaceScene(ScenePtr scene, Transition transition) {
  Impl& s = *impl_;
  if (!scene || scene == s.running) return;
  if (!s.running) {
    runWithScene(std::move(scene));
    return;
  }
  s.finishTransition();  // a switch during a transition lands the running one first
  s.cancelTouch();
  ScenePtr old = std::move(s.running);
  s.running = std::move(scene);
  if (transition.kind == TransitionKind::None || transition.duration <= 0) {
    s.retire(std::move(old));
    s.running->onEnter();
  } else {
    s.outgoing = std::move(old);
    s.transition = transition;
    s.transitionElapsed = 0;
    s.heldFrames = 0;
    s.incomingPosition = s.running->getPosition();
    s.incomingOpacity = s.running->getOpacity();
    s.outgoingOpacity = s.outgoing->getOpacity();
    s.running->onEnter();
    s.applyTransition(*this);
  }
  s.releaseRetired(*this);
}

Scene* Director::runningScene() const {
  return impl_->running.get();
}

bool Director::isInTransition() const {
  return impl_->outgoing != nullptr;
}

// --- frame loop ---

void Director::stopFrameLoop() {
  looping_ = false;
}
void Director::startFrameLoop() {
  looping_ = true;
}
void Director::end() {
  ended_ = true;
}

void Director::runOnNextFrame(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(impl_->nextFrameMutex);
  impl_->nextFrame.push_back(std::move(fn));
}

void Director::runAfter(float seconds, std::function<void()> fn) {
  if (fn) impl_->timed.push_back({std::max(0.0f, seconds), std::move(fn)});
}

void Director::frame(float dt) {
  if (!looping_) return;
  if (!(dt > 0)) dt = 0;  // a clock that went backwards (or NaN) moves nothing back
  const auto started = std::chrono::steady_clock::now();
  Impl& s = *impl_;
  ++frames_;
  ++s.dispatchDepth;

  // Calls queued before this frame; those they queue wait for the next one.
  std::vector<std::function<void()>> queued;
  {
    std::lock_guard lock(s.nextFrameMutex);
    queued.swap(s.nextFrame);
  }
  for (auto& fn : queued) fn();
  queued.clear();

  // Timed calls that fall due, in the order they were asked for.
  if (!s.timed.empty()) {
    std::vector<std::function<void()>> due;
    for (auto it = s.timed.begin(); it != s.timed.end();) {
      it->remaining -= dt;
      if (it->remaining <= kTimeSlack) {
        due.push_back(std::move(it->fn));
        it = s.timed.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& fn : due) fn();
  }

  s.holding = s.outgoing && s.transitionElapsed == 0 && s.heldFrames < kMostHeldFrames &&
              renderer_ && renderer_->picturesInPreparation() > 0;
  if (s.holding) ++s.heldFrames;

  if (s.running && !s.holding) detail::Scheduler::instance().step(dt, s.running.get());

  if (s.outgoing && !s.holding) {
    s.transitionElapsed += dt;
    if (s.transitionElapsed + kTimeSlack >= s.transition.duration) {
      s.finishTransition();
    } else {
      s.applyTransition(*this);
    }
  }
  --s.dispatchDepth;

  drawFrame();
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

void Director::drawFrame() {
  Renderer& r = renderer();
  const Fit fit = fitOf(view_.get(), design_, policy_);
  const Size frame = view_ ? view_->frameSize() : visibleSize();
  Mat4 projection;
  if (fit.frameInDesign.width > 0 && fit.frameInDesign.height > 0) {
    // A 60-degree field of view: the eye is 0.866 of the height above the plane.
    const float eyeZ = fit.frameInDesign.height * 0.8660254f;
    projection = Mat4::perspectiveFor2D(fit.frameInDesign.width, fit.frameInDesign.height, eyeZ) *
                 Mat4::translation(-fit.frameOrigin.x, -fit.frameOrigin.y, 0);
  }
  r.beginFrame(static_cast<int>(frame.width), static_cast<int>(frame.height), projection,
               {0, 0, 0, 255});
  const Mat4 identity;
  Impl& s = *impl_;
  if (s.outgoing) s.outgoing->visit(r, identity);
  if (s.running && !(s.holding && s.outgoing)) s.running->visit(r, identity);
  r.endFrame();
  const RenderStats rs = r.stats();
  stats_.drawCalls = rs.drawCalls;
  stats_.quads = rs.triangles / 2;
}

// --- input ---

namespace {
// Nodes with touch listeners or key handlers, front-most first (the reverse of
// the drawing order); hidden subtrees take no touches, but keys reach them.
void collectInDrawOrder(Node* node, bool wantTouch, std::vector<NodePtr>& out) {
  if (wantTouch && !node->isVisible()) return;
  const auto& kids = node->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) {
    collectInDrawOrder(kids[i].get(), wantTouch, out);
  }
  const bool wanted =
      wantTouch ? !node->touchListeners().empty() : static_cast<bool>(node->keyReleasedHandler());
  if (wanted) out.push_back(node->self());
  for (; i < kids.size(); ++i) collectInDrawOrder(kids[i].get(), wantTouch, out);
}

std::vector<NodePtr> frontToBack(Scene* scene, bool wantTouch) {
  std::vector<NodePtr> out;
  if (scene) collectInDrawOrder(scene, wantTouch, out);
  std::reverse(out.begin(), out.end());
  return out;
}
}  // namespace

void Director::touchBegan(float xPixels, float yPixels) {
  const Fit fit = fitOf(view_.get(), design_, policy_);
  const float frameHeight = view_ ? view_->frameSize().height : fit.frameInDesign.height;
  touchBeganAt({fit.frameOrigin.x + xPixels / fit.scale,
                fit.frameOrigin.y + (frameHeight - yPixels) / fit.scale});
}

void Director::touchMoved(float xPixels, float yPixels) {
  const Fit fit = fitOf(view_.get(), design_, policy_);
  const float frameHeight = view_ ? view_->frameSize().height : fit.frameInDesign.height;
  touchMovedAt({fit.frameOrigin.x + xPixels / fit.scale,
                fit.frameOrigin.y + (frameHeight - yPixels) / fit.scale});
}

void Director::touchEnded(float xPixels, float yPixels) {
  const Fit fit = fitOf(view_.get(), design_, policy_);
  const float frameHeight = view_ ? view_->frameSize().height : fit.frameInDesign.height;
  touchEndedAt({fit.frameOrigin.x + xPixels / fit.scale,
                fit.frameOrigin.y + (frameHeight - yPixels) / fit.scale});
}

void Director::touchCancelled() {
  impl_->cancelTouch();
  impl_->touchDown = false;
  impl_->releaseRetired(*this);
}

void Director::touchBeganAt(Vec2 world) {
  Impl& s = *impl_;
  if (s.touchDown) return;  // one touch at a time
  s.touchDown = true;
  s.claims.clear();
  s.touch = Touch{world, world, world};
  if (!s.running || s.outgoing) return;  // input is ignored while a transition runs
  ++s.dispatchDepth;
  for (const NodePtr& node : frontToBack(s.running.get(), true)) {
    if (!node->isRunning() || !node->isVisibleOnScreen()) continue;
    // Copies: a call-back may change the node's listeners.
    const std::vector<TouchListener> listeners = node->touchListeners();
    bool swallowed = false;
    for (const TouchListener& l : listeners) {
      if (l.onBegan && l.onBegan(s.touch)) {
        s.claims.push_back({node, l});
        if (l.swallow) {
          swallowed = true;
          break;
        }
      }
    }
    if (swallowed) break;
  }
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

void Director::touchMovedAt(Vec2 world) {
  Impl& s = *impl_;
  if (!s.touchDown) return;
  s.touch.previousLocation = s.touch.location;
  s.touch.location = world;
  if (s.outgoing) return;
  ++s.dispatchDepth;
  const std::vector<Impl::Claim> claims = s.claims;
  for (const Impl::Claim& c : claims) {
    NodePtr n = c.node.lock();
    if (n && c.listener.onMoved) c.listener.onMoved(s.touch);
  }
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

void Director::touchEndedAt(Vec2 world) {
  Impl& s = *impl_;
  if (!s.touchDown) return;
  s.touchDown = false;
  s.touch.previousLocation = s.touch.location;
  s.touch.location = world;
  if (s.outgoing) {
    s.cancelTouch();
    return;
  }
  std::vector<Impl::Claim> claims;
  claims.swap(s.claims);
  ++s.dispatchDepth;
  for (const Impl::Claim& c : claims) {
    NodePtr n = c.node.lock();
    if (n && c.listener.onEnded) c.listener.onEnded(s.touch);
  }
  --s.dispatchDepth;
  claims.clear();
  s.releaseRetired(*this);
}

void Director::keyReleased(int keyCode) {
  Impl& s = *impl_;
  if (!s.running || s.outgoing) return;
  ++s.dispatchDepth;
  for (const NodePtr& node : frontToBack(s.running.get(), false)) {
    if (!node->isRunning()) continue;
    const auto handler = node->keyReleasedHandler();  // may replace itself
    if (handler) handler(keyCode);
  }
  --s.dispatchDepth;
  s.releaseRetired(*this);
}

}  // namespace eng
