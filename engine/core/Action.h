#pragma once
// Timed actions that run on the frame clock: movement, rotation, scaling,
// delays, call-backs, sequences, actions at once, removal. Each factory returns
// a fresh action; an action runs on one node. Durations are in seconds; every
// interval action lands exactly on its target value when its time is up.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/core/Node.h"

namespace eng {

class Action {
 public:
  virtual ~Action() = default;
  // Called when the action starts on a node.
  virtual void start(Node* target);
  // Advances by dt seconds; returns the part of dt not used (for sequences).
  virtual float step(float dt) = 0;
  virtual bool isDone() const = 0;
  virtual void stop() { target_ = nullptr; }
  Node* target() const { return target_; }
  // A fresh, not yet started copy (sequences and spawns may be built once and run again).
  virtual ActionPtr clone() const = 0;

 protected:
  Node* target_ = nullptr;
};

ActionPtr moveTo(float duration, Vec2 position);
ActionPtr moveBy(float duration, Vec2 delta);
ActionPtr rotateTo(float duration, float degrees);   // about z
ActionPtr rotateXTo(float duration, float degrees);  // about the horizontal axis
ActionPtr rotateYTo(float duration, float degrees);  // about the vertical axis
ActionPtr scaleTo(float duration, float scale);
ActionPtr scaleTo(float duration, float sx, float sy);
ActionPtr fadeTo(float duration, uint8_t opacity);
ActionPtr delay(float duration);
ActionPtr callFunc(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);  // all at once; done when the longest is
ActionPtr removeSelf();  // removes the target from its parent, with clean-up
ActionPtr show();
ActionPtr hide();

}  // namespace eng
