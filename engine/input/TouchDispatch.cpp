/*
 * Follows a single touch from press to lift. Each stage has two steps: press, slide and lift
 * update the stored touch and say whether it counts, then offer, deliverMove and deliverEnd pass
 * it to listeners. Claims made in offer decide who hears the rest, and a claim whose target has
 * been destroyed is skipped.
 */
#include "engine/input/TouchDispatch.h"

namespace eng {

bool TouchDispatch::press(Vec2 world) {
  if (down_) return false;  // one touch at a time
  down_ = true;
  claims_.clear();
  touch_ = Touch{world, world, world};
  return true;
}

void TouchDispatch::offer(const InputTargets& targets) {
  for (const auto& target : targets) {
    if (!target->takesTouches()) continue;
    // Copies: a call-back may change the target's listeners.
    const std::vector<TouchListener> listeners = target->touchListeners();
    for (const TouchListener& l : listeners) {
      if (l.onBegan && l.onBegan(touch_)) {
        claims_.push_back({target, l});
        if (l.swallow) return;
      }
    }
  }
}

bool TouchDispatch::slide(Vec2 world) {
  if (!down_) return false;
  touch_.previousLocation = touch_.location;
  touch_.location = world;
  return true;
}

void TouchDispatch::deliverMove() {
  // Iterates over a copy, because a callback may cancel the touch and so empty claims_.
  const std::vector<Claim> claims = claims_;
  for (const Claim& c : claims) {
    auto alive = c.target.lock();
    if (alive && c.listener.onMoved) c.listener.onMoved(touch_);
  }
}

bool TouchDispatch::lift(Vec2 world) {
  if (!down_) return false;
  down_ = false;
  touch_.previousLocation = touch_.location;
  touch_.location = world;
  return true;
}

void TouchDispatch::deliverEnd() {
  std::vector<Claim> claims;
  // The claims are moved out first, so a touch pressed from inside a callback starts its own list.
  claims.swap(claims_);
  for (const Claim& c : claims) {
    auto alive = c.target.lock();
    if (alive && c.listener.onEnded) c.listener.onEnded(touch_);
  }
}

// The down flag stays set here, so new presses are refused until lift or letGo clears it.
void TouchDispatch::cancel(const Rect& area) {
  std::vector<Claim> gone;
  gone.swap(claims_);
  Touch away = touch_;
  away.previousLocation = touch_.location;
  // One full size plus a unit beyond the lower left corner: for an area of 480 x 320 at the origin
  // this is (-481, -321).
  away.location = {area.minX() - area.size.width - 1, area.minY() - area.size.height - 1};
  for (Claim& c : gone) {
    auto alive = c.target.lock();
    if (!alive) continue;
    if (c.listener.onCancelled) {
      c.listener.onCancelled(touch_);
      continue;
    }
    if (c.listener.onMoved) c.listener.onMoved(away);
    if (c.listener.onEnded) c.listener.onEnded(away);
  }
}

void TouchDispatch::keyReleased(int keyCode, const InputTargets& targets) {
  for (const auto& target : targets) {
    if (!target->takesKeys()) continue;
    const auto handler = target->keyReleasedHandler();  // may replace itself
    if (handler) handler(keyCode);
  }
}

}  // namespace eng
