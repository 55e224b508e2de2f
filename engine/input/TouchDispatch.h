#pragma once
// Touch and key dispatch: one touch at a time, offered front-most first to
// the targets of the running scene; the listeners that claim it follow it to
// its end. The director feeds it and decides when input is ignored.
#include <memory>
#include <vector>

#include "engine/input/Input.h"

namespace eng {

using InputTargets = std::vector<std::shared_ptr<InputTarget>>;  // front-most first

class TouchDispatch {
 public:
  bool isDown() const { return down_; }
  const Touch& touch() const { return touch_; }

  // A touch begins at `world`; false while another one is down (it is then
  // ignored). Nobody has claimed the new touch yet.
  bool press(Vec2 world);
  // Offers the touch just pressed to `targets` until a swallowing listener claims it.
  void offer(const InputTargets& targets);
  // The touch moves to `world`; false if none is down.
  bool slide(Vec2 world);
  // Tells the claiming listeners of the move.
  void deliverMove();
  // The touch lifts at `world`; false if none is down.
  bool lift(Vec2 world);
  // Tells the claiming listeners of the release; the claims end.
  void deliverEnd();
  // The touch in progress ends for whoever claimed it; the rest of it is
  // ignored. A listener without onCancelled sees the touch slide off to a point
  // well outside `area` and end there.
  void cancel(const Rect& area);
  void letGo() { down_ = false; }

  // A key release, to every target that takes keys, front-most first.
  static void keyReleased(int keyCode, const InputTargets& targets);

 private:
  struct Claim {
    std::weak_ptr<InputTarget> target;
    TouchListener listener;
  };
  std::vector<Claim> claims_;
  bool down_ = false;
  Touch touch_;
};

}  // namespace eng
