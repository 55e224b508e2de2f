#pragma once
// One touch (the mouse on the desktop), the listeners that follow it, the key
// codes the game listens for, and what a touch or key can reach.
#include <functional>
#include <vector>

#include "engine/math/Geometry.h"

namespace eng {

struct Touch {
  Vec2 location;          // in world (design) units, y up
  Vec2 startLocation;     // where this touch began
  Vec2 previousLocation;  // the location before the last move
};

// Callbacks for one touch at a time. onBegan returns true to claim the touch:
// the claiming listener then receives moved/ended for it and, when swallow is
// set, no listener behind it sees the touch at all. A touch that ends without a
// release (the pointer let go outside the window, a scene switch, the game
// going to the background) calls onCancelled; a listener without one gets
// onMoved and onEnded at a point outside the scene instead, as if the finger
// had slid off the screen, so a pressed button stays unpressed and a dragged
// piece is dropped in the open.
struct TouchListener {
  std::function<bool(const Touch&)> onBegan;
  std::function<void(const Touch&)> onMoved;
  std::function<void(const Touch&)> onEnded;
  std::function<void(const Touch&)> onCancelled;
  bool swallow = true;
};

namespace keys {
constexpr int kBack = 6;       // the Android back key; Escape on the desktop
constexpr int kBackspace = 7;  // backspace
}  // namespace keys

// Something that touches and key releases reach (a node of the running scene).
class InputTarget {
 public:
  virtual ~InputTarget() = default;
  // Whether a new touch may reach it now (it runs and is shown on screen).
  virtual bool takesTouches() const = 0;
  virtual const std::vector<TouchListener>& touchListeners() const = 0;
  // Whether a key release may reach it now (it runs, shown or not).
  virtual bool takesKeys() const = 0;
  virtual const std::function<void(int)>& keyReleasedHandler() const = 0;
};

}  // namespace eng
