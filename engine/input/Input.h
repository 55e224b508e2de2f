#pragma once
// One touch (the mouse on the desktop), the listeners that follow it, the key
// codes the game listens for (keyboard and game controller alike), and what a
// touch or key can reach.
#include <functional>
#include <memory>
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
constexpr int kBack = 6;       // the Android back key; Escape on the desktop, a pad's B
constexpr int kBackspace = 7;  // backspace
constexpr int kTab = 9;
constexpr int kBackTab = 10;  // Shift+Tab
constexpr int kEnter = 13;
constexpr int kSpace = 32;
// Digits and letters are their lower-case characters: keys::of('h'), keys::of('1').
constexpr int of(char c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}
constexpr int kLeft = 200;
constexpr int kRight = 201;
constexpr int kUp = 202;
constexpr int kDown = 203;
// A game controller: its D-pad (the left stick too), A and Start. B is kBack.
constexpr int kPadLeft = 300;
constexpr int kPadRight = 301;
constexpr int kPadUp = 302;
constexpr int kPadDown = 303;
constexpr int kPadA = 304;
constexpr int kPadStart = 305;
}  // namespace keys

// The items of a menu as the key focus sees them (see input/KeyFocus.h).
class FocusItem {
 public:
  virtual ~FocusItem() = default;
  // Where it is on screen (world units), for the reading order.
  virtual Rect focusBounds() const = 0;
  // A tap on it would work now: enabled, shown, in an enabled menu that runs.
  virtual bool isReachable() const = 0;
  // Keys that press it wherever the focus is (a scene's shortcuts).
  virtual bool hasShortcut(int keyCode) const = 0;
  virtual void setFocusShown(bool shown) = 0;
  // A key goes down on it (the pressed look a touch gives) and comes up again;
  // `activate` runs it as a tap that ends on it does.
  virtual void pressByKey() = 0;
  virtual void releaseByKey(bool activate) = 0;
};

class FocusGroup {
 public:
  virtual ~FocusGroup() = default;
  // The focus may be in it now (enabled, running, shown).
  virtual bool takesFocus() const = 0;
  // Its items that are reachable now, in any order.
  virtual std::vector<std::shared_ptr<FocusItem>> focusItems() const = 0;
  // The item the focus lands on first; null: the first in reading order.
  virtual std::shared_ptr<FocusItem> firstFocus() const = 0;
  // One of its items, reachable or not, answers the key as a shortcut.
  virtual bool hasShortcut(int keyCode) const = 0;
};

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
  // Key presses, before the focus sees them: true takes the key (its release
  // still goes to the release handlers).
  virtual const std::function<bool(int)>& keyPressedHandler() const = 0;
  // A menu: the items keys can move the focus over. Null for anything else.
  virtual FocusGroup* focusGroup() { return nullptr; }
};

}  // namespace eng
