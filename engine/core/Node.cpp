/*
 * Implements the nodes of the scene tree. A parent holds shared pointers to its children and each
 * child holds a plain pointer back, so adding, removing and destroying must keep the two in step.
 * Setters request a redraw only when a value changes on a running node. onEnter() and onExit()
 * carry the running state through a subtree, and refreshSchedule() keeps a node with the scheduler
 * just while it runs and has actions or updates to do. Drawing goes down the tree from visit(),
 * multiplying each node's transform onto its parent's.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/Action.h"
#include "engine/core/Redraw.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

unsigned nextOrderOfArrival = 1;

// The 2D part of a node's transform (position, anchor, scale, z-rotation) as a
// 4x4 matrix; the rotations about x and y are multiplied in separately.
Mat4 flatTransform(Vec2 position, Vec2 anchorPixels, float sx, float sy, float rotationZ) {
  // Positive degrees turn clockwise on screen, so the maths angle is negated.
  const float radians = -rotationZ * std::numbers::pi_v<float> / 180.0f;
  const float c = rotationZ == 0 ? 1.0f : std::cos(radians);
  const float s = rotationZ == 0 ? 0.0f : std::sin(radians);
  Mat4 r;
  r.m[0] = c * sx;
  r.m[1] = s * sx;
  r.m[4] = -s * sy;
  r.m[5] = c * sy;
  // The translation is chosen so that the anchor lands exactly on `position`. With position (100,
  // 50), anchorPixels (10, 20), scale 2 and no rotation it is (80, 10), and the anchor maps to 80
  // + 2 * 10 = 100 and 10 + 2 * 20 = 50.
  r.m[12] = position.x - (c * sx * anchorPixels.x - s * sy * anchorPixels.y);
  r.m[13] = position.y - (s * sx * anchorPixels.x + c * sy * anchorPixels.y);
  return r;
}

// The upright box around the transformed content. All four corners are needed because a rotation
// can make any of them the extreme one: a 100 x 50 node turned by 90 degrees gives a 50 x 100 box.
Rect boundsOf(const Mat4& m, Size size) {
  const Vec3 corners[4] = {
      {0, 0, 0}, {size.width, 0, 0}, {0, size.height, 0}, {size.width, size.height, 0}};
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const Vec3& c : corners) {
    // Affine transforms only: take x and y without the perspective divide.
    const float x = m.m[0] * c.x + m.m[4] * c.y + m.m[12];
    const float y = m.m[1] * c.x + m.m[5] * c.y + m.m[13];
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Multiplies two channels as fractions of 255, rounded to the nearest. 255 leaves the other value
// unchanged, and 128 with 128 gives (16384 + 127) / 255 = 64.
uint8_t mul8(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

std::shared_ptr<Node> Node::create() {
  return std::make_shared<Node>();
}

Node::Node() = default;

// Children may live on through other shared pointers, so their parent pointers are cleared. The
// scheduler was handed a plain pointer to this node, so its entry must go too. onExit() is not
// called from here.
Node::~Node() {
  for (auto& a : actions_) a->stop();
  actions_.clear();
  if (scheduleSlot_ >= 0) detail::Scheduler::instance().remove(this);
  for (auto& c : children_) c->parent_ = nullptr;
}

// --- tree ---

void Node::addChild(NodePtr child) {
  if (!child) return;
  // Read before the move below: argument evaluation order is unspecified, so reading them in the
  // call itself could use an emptied pointer.
  const int z = child->z_;
  const int tag = child->tag_;
  addChild(std::move(child), z, tag);
}

void Node::addChild(NodePtr child, int z) {
  if (!child) return;
  const int tag = child->tag_;
  addChild(std::move(child), z, tag);
}

void Node::addChild(NodePtr child, int z, int tag) {
  if (!child) return;
  // A node cannot hang below itself: that would make the tree a loop.
  for (const Node* n = this; n; n = n->parent_) {
    if (n == child.get()) return;
  }
  // Leaves the old parent without cleanup, so the child's actions survive the move and carry on
  // once it runs again.
  if (child->parent_) child->removeFromParent(false);
  child->parent_ = this;
  child->z_ = z;
  child->tag_ = tag;
  child->orderOfArrival_ = nextOrderOfArrival++;
  // Appending keeps the list sorted unless the last child has a higher z. After children with z 0
  // and 5, adding another 5 needs no sort, but adding 3 does.
  if (!children_.empty() && children_.back()->z_ > z) childrenDirty_ = true;
  children_.push_back(child);
  // Comes last, so the child enters with its parent and place already set. Under a parent that is
  // not running, it waits for the parent's own onEnter().
  if (running_) child->onEnter();
}

// Sorts first, so among children sharing a tag the first in drawing order is returned. Gives null
// when none matches, which removeChild() accepts.
Node* Node::getChildByTag(int tag) const {
  sortChildrenIfNeeded();
  for (const auto& c : children_) {
    if (c->tag_ == tag) return c.get();
  }
  return nullptr;
}

// Without cleanup the actions stay in the child's list, paused because onExit() takes it off the
// schedule, and they resume when it is added to a running parent.
void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const NodePtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  NodePtr keep = *it;  // alive until the removal is complete
  if (keep->running_) keep->onExit();
  if (cleanup) {
    // Stop the actions of the whole subtree.
    std::vector<Node*> stack{keep.get()};
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      n->stopAllActions();
      for (auto& c : n->children_) stack.push_back(c.get());
    }
  }
  // Searched for again because onExit() or a stopped action may have changed or re-sorted the
  // list, leaving the earlier iterator invalid.
  it = std::find(children_.begin(), children_.end(), keep);
  if (it != children_.end()) children_.erase(it);
  keep->parent_ = nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup) {
  removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  while (!children_.empty()) removeChild(children_.back().get(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// Returns the live list, not a copy. A caller that adds or removes children while looping over it
// must take a copy first, as onEnter() does.
const std::vector<NodePtr>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

void Node::setLocalZOrder(int z) {
  if (z_ == z) return;
  z_ = z;
  // Only flags the parent; the sort waits until the list is next read in order. The arrival number
  // is kept, so the node takes its old place among siblings of equal z.
  if (parent_) parent_->childrenDirty_ = true;
  markDirty();
}

void Node::sortChildrenIfNeeded() const {
  if (!childrenDirty_) return;
  auto& kids = const_cast<std::vector<NodePtr>&>(children_);
  // std::sort may reorder equal elements, so the arrival number settles ties: siblings with the
  // same z draw in the order they were added.
  std::sort(kids.begin(), kids.end(), [](const NodePtr& a, const NodePtr& b) {
    if (a->z_ != b->z_) return a->z_ < b->z_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenDirty_ = false;
}

// --- geometry ---

void Node::markDirty() const {
  // A node that is not running is not shown, so its changes cost no redraw. onEnter() therefore
  // sets running_ before calling this, and onExit() clears it afterwards.
  if (running_) markFrameDirty();
}

namespace {
// Sets a property and tells whether it changed.
template <typename T>
bool change(T& property, const T& value) {
  if (property == value) return false;
  property = value;
  return true;
}
}  // namespace

void Node::setPosition(Vec2 p) {
  if (change(position_, p)) markDirty();
}
void Node::setAnchorPoint(Vec2 a) {
  if (change(anchor_, a)) markDirty();
}
void Node::setContentSize(Size s) {
  if (s == contentSize_) return;
  contentSize_ = s;
  markDirty();
  if (parent_) parent_->childContentSizeChanged(this);
}
void Node::setScale(float s) {
  setScale(s, s);
}
void Node::setScale(float sx, float sy) {
  const bool x = change(scaleX_, sx);  // both, whatever the first gives
  const bool y = change(scaleY_, sy);
  if (x || y) markDirty();
}
void Node::setScaleX(float sx) {
  if (change(scaleX_, sx)) markDirty();
}
void Node::setScaleY(float sy) {
  if (change(scaleY_, sy)) markDirty();
}
void Node::setRotation(float degrees) {
  if (change(rotationZ_, degrees)) markDirty();
}
void Node::setRotationX(float degrees) {
  if (change(rotationX_, degrees)) markDirty();
}
void Node::setRotationY(float degrees) {
  if (change(rotationY_, degrees)) markDirty();
}
void Node::setVisible(bool v) {
  if (change(visible_, v)) markDirty();
}
void Node::setColor(Color3B c) {
  if (change(color_, c)) markDirty();
}
void Node::setOpacity(uint8_t o) {
  if (change(opacity_, o)) markDirty();
}

// Looks only at the visible flags up to the root, not at opacity, position or whether the node is
// running.
bool Node::isVisibleOnScreen() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

Mat4 Node::nodeToParentTransform() const {
  const Vec2 anchorPixels{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  if (rotationX_ == 0 && rotationY_ == 0) {
    return flatTransform(position_, anchorPixels, scaleX_, scaleY_, rotationZ_);
  }
  // Turned about the horizontal or vertical axis: the content leaves the z = 0
  // plane around the anchor point; the projection gives it its perspective.
  return Mat4::translation(position_.x, position_.y, 0) * Mat4::rotationZ(-rotationZ_) *
         Mat4::rotationY(rotationY_) * Mat4::rotationX(rotationX_) *
         Mat4::scaling(scaleX_, scaleY_, 1) *
         Mat4::translation(-anchorPixels.x, -anchorPixels.y, 0);
}

// Worked out anew on each call by walking up to the root, so the cost grows with the node's depth.
Mat4 Node::nodeToWorldTransform() const {
  Mat4 m = nodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

// In the parent's units, and without the rotations about x and y, which getWorldBoundingBox() does
// include.
Rect Node::getBoundingBox() const {
  const Vec2 anchorPixels{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  return boundsOf(flatTransform(position_, anchorPixels, scaleX_, scaleY_, rotationZ_),
                  contentSize_);
}

Rect Node::getWorldBoundingBox() const {
  return boundsOf(nodeToWorldTransform(), contentSize_);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
  const Vec3 p = nodeToWorldTransform().transformPoint({local.x, local.y, 0});
  return {p.x, p.y};
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
  const Mat4 m = nodeToWorldTransform();
  // Solve for the point (u, v, 0) of the node's plane whose image has the
  // world point's x and y.
  const float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
  const float det = a * d - b * c;
  // The lengths of the node's x and y axes in the world. Comparing det with their product makes
  // the test below independent of scale: at scale 0.01 both are 0.0001, a ratio of 1, while a
  // quarter turn about y brings det to about 0 with both lengths still 1.
  const float len0 = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
  const float len1 = std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6]);
  // An edge-on node (or one scaled to nothing) covers no area on screen.
  if (len0 * len1 == 0 || std::fabs(det) < 1e-4f * len0 * len1) {
    constexpr float kFar = -1e9f;
    // Far outside the content rectangle, so containsWorldPoint() is false for such a node.
    return {kFar, kFar};
  }
  // Undoes the translation, then solves the two equations by Cramer's rule. With scale 2 and
  // translation (80, 10), world (100, 50) leaves (20, 40), det is 4, and the result is (10, 20).
  const float x = world.x - m.m[12], y = world.y - m.m[13];
  return {(d * x - b * y) / det, (a * y - c * x) / det};
}

bool Node::containsWorldPoint(Vec2 world) const {
  return Rect(0, 0, contentSize_.width, contentSize_.height)
      .containsPoint(convertToNodeSpace(world));
}

// --- colour ---

Color4B Node::displayedColor() const {
  Color4B c{color_.r, color_.g, color_.b, opacity_};
  for (const Node* p = parent_; p; p = p->parent_) {
    if (p->cascadesColor_) {
      c.r = mul8(c.r, p->color_.r);
      c.g = mul8(c.g, p->color_.g);
      c.b = mul8(c.b, p->color_.b);
    }
    c.a = mul8(c.a, p->opacity_);
  }
  return c;
}

// --- actions ---

void Node::runAction(ActionPtr action) {
  if (!action) return;
  actions_.push_back(action);
  action->start(this);
  refreshSchedule();
}

void Node::stopAllActions() {
  if (actions_.empty()) return;
  std::vector<ActionPtr> stopped;
  // The list is emptied before any stop() runs, so an action started from within one goes into the
  // fresh list and is kept.
  stopped.swap(actions_);
  for (auto& a : stopped) a->stop();
  refreshSchedule();
}

void Node::stopAction(const ActionPtr& action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it == actions_.end()) return;
  // `action` may refer to the very element being erased, so the code after the erase uses this
  // copy.
  ActionPtr keep = *it;
  actions_.erase(it);
  keep->stop();
  refreshSchedule();
}

size_t Node::getNumberOfRunningActions() const {
  return actions_.size();
}

void Node::stepActions(float dt) {
  if (actions_.empty()) return;
  // A call-back may run, stop or remove actions (and this node) while we step.
  NodePtr keepSelf = weak_from_this().lock();
  // Actions started during the loop are not in the snapshot and take their first step on the next
  // call.
  const std::vector<ActionPtr> snapshot = actions_;
  for (const ActionPtr& a : snapshot) {
    if (a->target() != this) continue;  // stopped meanwhile
    a->step(dt);
    // The target is checked again because step() may itself have stopped the action, which must
    // not be stopped twice.
    if (a->target() == this && a->isDone()) {
      auto it = std::find(actions_.begin(), actions_.end(), a);
      if (it != actions_.end()) actions_.erase(it);
      a->stop();
    }
  }
  refreshSchedule();
}

// --- per-frame update ---

void Node::scheduleUpdate() {
  updateScheduled_ = true;
  refreshSchedule();
}

void Node::unscheduleUpdate() {
  updateScheduled_ = false;
  refreshSchedule();
}

void Node::update(float dt) {
  (void)dt;
}

// Called after each change to running_, actions_ or updateScheduled_. A negative scheduleSlot_
// means the node is not scheduled, so repeated calls neither add nor remove it twice.
void Node::refreshSchedule() {
  const bool wanted = running_ && (!actions_.empty() || updateScheduled_);
  if (wanted && scheduleSlot_ < 0) {
    detail::Scheduler::instance().add(this);
  } else if (!wanted && scheduleSlot_ >= 0) {
    detail::Scheduler::instance().remove(this);
  }
}

// --- input ---

void Node::addTouchListener(TouchListener listener) {
  touchListeners_.push_back(std::move(listener));
}

// A node has one handler of each key kind, and setting another replaces it, whereas touch
// listeners add up.
void Node::setKeyReleasedHandler(std::function<void(int keyCode)> handler) {
  keyHandler_ = std::move(handler);
}

void Node::setKeyPressedHandler(std::function<bool(int keyCode)> handler) {
  keyPressedHandler_ = std::move(handler);
}

// --- lifecycle ---

void Node::onEnter() {
  // Set before the children are walked: a child added meanwhile enters at once through addChild(),
  // and the running_ check in the loop keeps it from entering twice.
  running_ = true;
  markDirty();  // it shows from now on
  refreshSchedule();
  const std::vector<NodePtr> kids = getChildren();
  for (const auto& c : kids) {
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
}

void Node::onExit() {
  const std::vector<NodePtr> kids = children_;
  for (const auto& c : kids) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
  markDirty();  // it shows no more
  running_ = false;
  // Takes the node off the schedule but keeps its actions and update request, so a later onEnter()
  // picks them up again.
  refreshSchedule();
}

// --- drawing ---

void Node::visit(Renderer& renderer, const Mat4& parentToWorld) {
  // A hidden node hides its whole subtree, whatever the children's own flags say.
  if (!visible_) return;
  const Mat4 world = parentToWorld * nodeToParentTransform();
  sortChildrenIfNeeded();
  size_t i = 0;
  // Children with negative z go behind the node's own drawing and the rest in front: with z -1, 0
  // and 2 the order is -1, the node, 0, 2. Both loops index the live list, so removing a child
  // while drawing would make them skip one.
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world);
  draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer& renderer, const Mat4& nodeToWorld) {
  (void)renderer;
  (void)nodeToWorld;
}

}  // namespace eng
