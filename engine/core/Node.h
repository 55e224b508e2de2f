#pragma once
// The node tree. Every visible thing is a Node: it has a position (of its anchor
// point, in its parent's space), a content size, an anchor point, scale,
// rotation (about z, and about the horizontal and vertical axes, drawn through
// the director's perspective camera), visibility, colour and opacity (both
// multiplied down to the children, except that a colour layer's fill colour
// does not tint what lies on it), children ordered by z-order and then by
// insertion, a tag for finding them again, timed actions and an optional
// per-frame update.
//
// Ownership: a parent holds its children by shared_ptr; lists kept by scenes
// hold shared_ptrs too. Coordinates are y-up, in design units (one unit is one
// device pixel when the design resolution equals the frame size).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Geometry.h"

namespace eng {

class Action;
class Renderer;

class Node;
namespace detail {
class Scheduler;
}
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;

constexpr int kNoTag = -1;

class Node : public std::enable_shared_from_this<Node>, public InputTarget {
 public:
  static std::shared_ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- tree ---
  void addChild(NodePtr child);
  void addChild(NodePtr child, int z);
  void addChild(NodePtr child, int z, int tag);
  Node* getChildByTag(int tag) const;  // the first child carrying the tag, or null
  // Removing with cleanup also stops every action of the child and its subtree.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getParent() const { return parent_; }
  // Children sorted by z-order, ties in insertion order.
  const std::vector<NodePtr>& getChildren() const;
  size_t getChildrenCount() const { return children_.size(); }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int getLocalZOrder() const { return z_; }
  void setLocalZOrder(int z);
  // A shared_ptr to this node (it must be owned by one).
  NodePtr self() { return shared_from_this(); }

  // --- geometry ---
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  // Tells the parent too (see childContentSizeChanged).
  virtual void setContentSize(Size s);
  Size getContentSize() const { return contentSize_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  float getScale() const { return scaleX_; }  // the x scale; equal to y when uniform
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Rotation in degrees, clockwise as seen on screen, about the anchor point.
  void setRotation(float degrees);
  float getRotation() const { return rotationZ_; }
  // Rotation about the horizontal (x) and vertical (y) axes through the anchor,
  // in degrees. A card turned 90 degrees about the vertical axis is edge-on.
  void setRotationX(float degrees);
  void setRotationY(float degrees);
  float getRotationX() const { return rotationX_; }
  float getRotationY() const { return rotationY_; }
  void setVisible(bool v);
  bool isVisible() const { return visible_; }
  // True when this node and every ancestor up to the scene are visible.
  bool isVisibleOnScreen() const;

  // The content rectangle's axis-aligned bounds in the parent's space
  // (position, anchor, scale and z-rotation; rotations about x and y ignored).
  Rect getBoundingBox() const;
  // The bounds of the content rectangle's corners in world (scene) space, with
  // every rotation applied and depth dropped: a card turned 90 degrees about the
  // vertical axis has a width of 0 here.
  Rect getWorldBoundingBox() const;
  // The point of the node's plane that lies under a world point (seen straight
  // down the z axis); far outside the content when the node is edge-on.
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  // True when a world point lies on the node's content rectangle.
  bool containsWorldPoint(Vec2 world) const;
  // Local transform (parent space <- node space) and world transform.
  Mat4 nodeToParentTransform() const;
  Mat4 nodeToWorldTransform() const;

  // --- colour ---
  virtual void setColor(Color3B c);
  Color3B getColor() const { return color_; }
  virtual void setOpacity(uint8_t o);
  uint8_t getOpacity() const { return opacity_; }
  // Colour and opacity as drawn: own values multiplied by every ancestor's
  // opacity and by the colour of every ancestor that passes its colour on.
  Color4B displayedColor() const;

  // --- actions ---
  // Runs on the frame clock while the node is in the running scene.
  void runAction(ActionPtr action);
  void stopAllActions();
  void stopAction(const ActionPtr& action);
  size_t getNumberOfRunningActions() const;

  // --- per-frame update ---
  void scheduleUpdate();
  void unscheduleUpdate();
  bool isUpdateScheduled() const { return updateScheduled_; }
  virtual void update(float dt);

  // --- input ---
  void addTouchListener(TouchListener listener);
  const std::vector<TouchListener>& touchListeners() const override { return touchListeners_; }
  // Key releases with the engine's key codes (see input/Input.h).
  void setKeyReleasedHandler(std::function<void(int keyCode)> handler);
  const std::function<void(int)>& keyReleasedHandler() const override { return keyHandler_; }
  // Key presses before the menus' focus sees them; returning true takes the key.
  void setKeyPressedHandler(std::function<bool(int keyCode)> handler);
  const std::function<bool(int)>& keyPressedHandler() const override { return keyPressedHandler_; }
  // Touches reach a node that runs and is shown; keys reach one that runs.
  bool takesTouches() const override { return isRunning() && isVisibleOnScreen(); }
  bool takesKeys() const override { return isRunning(); }

  // --- lifecycle ---
  // Called when the node (or an ancestor) joins / leaves the running scene.
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }

  // --- drawing ---
  // Draws this node and its children: children with z < 0, then itself, then the rest.
  virtual void visit(Renderer& renderer, const Mat4& parentToWorld);
  // Draws this node's own content with the given node-to-world transform.
  virtual void draw(Renderer& renderer, const Mat4& nodeToWorld);

  // --- inspection (tests, logs) ---
  // A short type name, e.g. "Sprite", "Label", "MenuItemImage".
  virtual std::string typeName() const { return "Node"; }
  // The text a node shows, if any (labels and text menu items); empty otherwise.
  virtual std::string displayedText() const { return {}; }

  // Internal: the director's per-frame step of this node's actions.
  void stepActions(float dt);

 protected:
  std::vector<NodePtr> children_;
  Node* parent_ = nullptr;
  int tag_ = kNoTag;
  int z_ = 0;
  unsigned orderOfArrival_ = 0;
  Vec2 position_;
  Vec2 anchor_{0, 0};
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotationZ_ = 0, rotationX_ = 0, rotationY_ = 0;
  bool visible_ = true;
  Color3B color_ = colors::white;
  uint8_t opacity_ = 255;
  bool running_ = false;
  bool updateScheduled_ = false;
  bool cascadesColor_ = true;  // false where the colour is a fill, not a tint
  mutable bool childrenDirty_ = false;
  std::vector<ActionPtr> actions_;
  std::vector<TouchListener> touchListeners_;
  std::function<void(int)> keyHandler_;
  std::function<bool(int)> keyPressedHandler_;

  void sortChildrenIfNeeded() const;
  // Something this node draws changed: the next frame is drawn, if the node
  // is in the running scene (see core/Redraw.h). The setters here call it;
  // subclasses call it for what they add (a picture, a text, a focus).
  void markDirty() const;
  // A child's content size changed (a label's text, a sprite's picture).
  virtual void childContentSizeChanged(Node* child) { (void)child; }

 private:
  friend class detail::Scheduler;
  // Joins or leaves the per-frame schedule as actions and updates come and go.
  void refreshSchedule();
  int scheduleSlot_ = -1;
};

}  // namespace eng
