/*
 * Builds the actions behind the factory functions at the end; callers hold them only as ActionPtr.
 * A run is start(target), then step(dt) until isDone(), and start() may be called again to run the
 * same object anew. Actions that change a value read the node's current state in start(), so each
 * must be started at the moment it is to begin. step() returns the time it did not use: Sequence
 * feeds that to its next child, while Spawn gives its unfinished children the same dt. A null
 * target_ means not started or stopped, and both composites recheck it after a child's step.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace eng {

void Action::start(Node* target) {
  target_ = target;
}

namespace {

// Durations are summed in double; a frame whose sum lands within this of the
// duration finishes the action (float frame steps rarely add up exactly).
constexpr double kTimeSlack = 1e-6;

// An action spread over a duration: update(t) with t running from 0 to 1.
class IntervalAction : public Action {
 public:
  // A negative duration becomes 0, which finishes on the first step, even one with dt 0.
  explicit IntervalAction(float duration) : duration_(std::max(0.0f, duration)) {}
  void start(Node* target) override {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
  }
  float step(float dt) override {
    if (done_ || !target_) return dt;
    elapsed_ += dt;
    // With a duration of 0.5, elapsed 0.48 and dt 0.03, the sum is 0.51: the action ends and hands
    // back 0.01. The slack can end it slightly early, when elapsed_ - duration_ is negative, hence
    // the max with 0.
    if (elapsed_ + kTimeSlack >= duration_) {
      done_ = true;
      update(1.0f);
      return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    // Reached only while duration_ exceeds elapsed_ by more than the slack, so a zero duration
    // never gets to this division.
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
  }
  bool isDone() const override { return done_; }

 protected:
  virtual void update(float t) = 0;
  float duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

float lerp(float a, float b, float t) {
  // Returns b itself at the end, because a + (b - a) can miss b by a rounding error.
  return t >= 1 ? b : a + (b - a) * t;
}

class MoveTo : public IntervalAction {
 public:
  MoveTo(float d, Vec2 to, bool relative) : IntervalAction(d), to_(to), relative_(relative) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    // Read here and not in the constructor, so a move later in a sequence begins where the earlier
    // ones left the node. The target must not be null.
    from_ = target->getPosition();
    end_ = relative_ ? from_ + to_ : to_;
  }
  // Passes on to_, not end_, so a relative copy adds its delta to wherever its own run starts.
  ActionPtr clone() const override { return std::make_shared<MoveTo>(duration_, to_, relative_); }

 protected:
  void update(float t) override {
    // Writes an absolute position from from_ and end_, so two moves running on one node do not add
    // up: the later write wins.
    target_->setPosition(lerp(from_.x, end_.x, t), lerp(from_.y, end_.y, t));
  }

 private:
  Vec2 to_, from_, end_;
  bool relative_;
};

enum class Axis { X, Y, Z };

class RotateTo : public IntervalAction {
 public:
  RotateTo(float d, float degrees, Axis axis) : IntervalAction(d), to_(degrees), axis_(axis) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    from_ = axis_ == Axis::X   ? target->getRotationX()
            : axis_ == Axis::Y ? target->getRotationY()
                               : target->getRotation();
  }
  ActionPtr clone() const override { return std::make_shared<RotateTo>(duration_, to_, axis_); }

 protected:
  void update(float t) override {
    // Plain interpolation of the numbers, with no shortest way round: from 350 to 10 passes
    // through 180 at half time.
    const float a = lerp(from_, to_, t);
    if (axis_ == Axis::X) {
      target_->setRotationX(a);
    } else if (axis_ == Axis::Y) {
      target_->setRotationY(a);
    } else {
      target_->setRotation(a);
    }
  }

 private:
  float to_, from_ = 0;
  Axis axis_;
};

class ScaleTo : public IntervalAction {
 public:
  ScaleTo(float d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
  }
  ActionPtr clone() const override { return std::make_shared<ScaleTo>(duration_, toX_, toY_); }

 protected:
  void update(float t) override { target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t)); }

 private:
  float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class FadeTo : public IntervalAction {
 public:
  FadeTo(float d, uint8_t to) : IntervalAction(d), to_(to) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    from_ = target->getOpacity();
  }
  ActionPtr clone() const override { return std::make_shared<FadeTo>(duration_, to_); }

 protected:
  void update(float t) override {
    const float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    // Adding 0.5 before the cast rounds to nearest: halfway from 255 to 0 is 127.5, which becomes
    // 128.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)));
  }

 private:
  uint8_t to_, from_ = 255;
};

class Delay : public IntervalAction {
 public:
  explicit Delay(float d) : IntervalAction(d) {}
  ActionPtr clone() const override { return std::make_shared<Delay>(duration_); }

 protected:
  void update(float) override {}
};

// Happens at once, on its first step, and hands the whole step on.
class InstantAction : public Action {
 public:
  void start(Node* target) override {
    Action::start(target);
    done_ = false;
  }
  float step(float dt) override {
    if (!done_ && target_) {
      // Set before perform(), so a call-back that steps this action again does not run it twice.
      done_ = true;
      perform();
    }
    return dt;
  }
  bool isDone() const override { return done_; }

 protected:
  virtual void perform() = 0;
  bool done_ = false;
};

class CallFunc : public InstantAction {
 public:
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  // Copies the function object: values it captured are duplicated, but captured pointers and
  // references still lead to the same objects.
  ActionPtr clone() const override { return std::make_shared<CallFunc>(fn_); }

 protected:
  void perform() override {
    if (!fn_) return;
    auto fn = fn_;  // the call may drop this action
    fn();
  }

 private:
  std::function<void()> fn_;
};

class RemoveSelf : public InstantAction {
 public:
  ActionPtr clone() const override { return std::make_shared<RemoveSelf>(); }

 protected:
  void perform() override { target_->removeFromParent(true); }
};

class SetVisible : public InstantAction {
 public:
  explicit SetVisible(bool visible) : visible_(visible) {}
  ActionPtr clone() const override { return std::make_shared<SetVisible>(visible_); }

 protected:
  void perform() override { target_->setVisible(visible_); }

 private:
  bool visible_;
};

std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
  std::vector<ActionPtr> out;
  out.reserve(actions.size());
  for (const auto& a : actions) out.push_back(a->clone());
  return out;
}

// One after another; the time left over when one ends goes to the next, so a
// chain of timed steps never drifts from the frame clock.
class Sequence : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
    // Null entries go here, so the loops below and cloneAll() can dereference every child
    // unchecked.
    std::erase(actions_, nullptr);
  }
  void start(Node* target) override {
    Action::start(target);
    index_ = 0;
    if (!actions_.empty()) actions_[0]->start(target);
  }
  float step(float dt) override {
    float left = dt;
    // One step may run through several children. With two 0.1 delays and dt 0.15, the first
    // returns 0.05 and the second is started and advanced by it; instant actions pass the whole
    // amount on.
    while (index_ < actions_.size()) {
      if (!target_) return 0;
      const ActionPtr current = actions_[index_];
      left = current->step(left);
      // Must come before the next child is started, which would otherwise receive a null target.
      if (!target_) return 0;  // stopped by a call-back
      if (!current->isDone()) return 0;
      ++index_;
      if (index_ < actions_.size()) actions_[index_]->start(target_);
    }
    return left;
  }
  bool isDone() const override { return index_ >= actions_.size(); }
  void stop() override {
    // Only the current child needs stopping: earlier ones have finished and later ones have not
    // started. index_ stays put, so a sequence stopped midway does not report itself done.
    if (index_ < actions_.size()) actions_[index_]->stop();
    Action::stop();
  }
  ActionPtr clone() const override { return std::make_shared<Sequence>(cloneAll(actions_)); }

 private:
  std::vector<ActionPtr> actions_;
  size_t index_ = 0;
};

// All at once; done when the longest is done.
class Spawn : public Action {
 public:
  explicit Spawn(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
  }
  void start(Node* target) override {
    Action::start(target);
    // All children start before any is stepped, so each reads the node as it was before its
    // siblings changed it.
    for (auto& a : actions_) a->start(target);
  }
  float step(float dt) override {
    float left = dt;
    bool all = true;
    // Iterates over a copy that shares ownership, so a child stays alive through its step whatever
    // a call-back does to this spawn.
    for (const ActionPtr& a : std::vector<ActionPtr>(actions_)) {
      if (!target_) return 0;
      if (a->isDone()) continue;
      const float l = a->step(dt);
      if (!target_) return 0;
      if (a->isDone()) {
        // The smallest remainder belongs to the child that ended last: with dt 0.1 and children
        // needing 0.03 and 0.05 more, they return 0.07 and 0.05, and 0.05 is passed on.
        left = std::min(left, l);
      } else {
        all = false;
      }
    }
    return all ? left : 0;
  }
  bool isDone() const override {
    return std::all_of(actions_.begin(), actions_.end(),
                       [](const ActionPtr& a) { return a->isDone(); });
  }
  void stop() override {
    for (auto& a : actions_) a->stop();
    Action::stop();
  }
  ActionPtr clone() const override { return std::make_shared<Spawn>(cloneAll(actions_)); }

 private:
  std::vector<ActionPtr> actions_;
};

}  // namespace

ActionPtr moveTo(float duration, Vec2 position) {
  return std::make_shared<MoveTo>(duration, position, false);
}
ActionPtr moveBy(float duration, Vec2 delta) {
  // The flag makes the vector an offset, added to the node's position when the action starts.
  return std::make_shared<MoveTo>(duration, delta, true);
}
ActionPtr rotateTo(float duration, float degrees) {
  return std::make_shared<RotateTo>(duration, degrees, Axis::Z);
}
ActionPtr rotateXTo(float duration, float degrees) {
  return std::make_shared<RotateTo>(duration, degrees, Axis::X);
}
ActionPtr rotateYTo(float duration, float degrees) {
  return std::make_shared<RotateTo>(duration, degrees, Axis::Y);
}
ActionPtr scaleTo(float duration, float scale) {
  return std::make_shared<ScaleTo>(duration, scale, scale);
}
ActionPtr scaleTo(float duration, float sx, float sy) {
  return std::make_shared<ScaleTo>(duration, sx, sy);
}
ActionPtr fadeTo(float duration, uint8_t opacity) {
  return std::make_shared<FadeTo>(duration, opacity);
}
ActionPtr delay(float duration) {
  return std::make_shared<Delay>(duration);
}
ActionPtr callFunc(std::function<void()> fn) {
  return std::make_shared<CallFunc>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> actions) {
  return std::make_shared<Sequence>(std::move(actions));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
  // Children are kept, not copied. The same timed action listed twice would be stepped twice a
  // frame and run at double speed; use clone() for a second one.
  return std::make_shared<Spawn>(std::move(actions));
}
ActionPtr removeSelf() {
  return std::make_shared<RemoveSelf>();
}
ActionPtr show() {
  return std::make_shared<SetVisible>(true);
}
ActionPtr hide() {
  return std::make_shared<SetVisible>(false);
}

}  // namespace eng
