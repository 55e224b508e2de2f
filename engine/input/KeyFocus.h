#pragma once
// The key focus: which menu item keys act on. The arrows, Tab and Shift+Tab
// and a pad's D-pad move it over the reachable items of the front-most menu
// that takes the focus (an open dialog's menu before the scene's, since the
// scene's is off while a dialog is open), in reading order: rows from the top,
// each row from the left, wrapping round at the ends. Enter, Space and a pad's A
// press the focused item and run it on release, as a tap on it does; a scene's
// shortcut keys press their own item wherever the focus is. A key (but the
// back key, which phones have too) shows the focus; the pointer moving hides
// it. The director feeds it.
#include <memory>
#include <vector>

#include "engine/input/TouchDispatch.h"

namespace eng {

class KeyFocus {
 public:
  // True for the keys that move the focus and those that press the focused item.
  static bool movesFocus(int keyCode);
  static bool pressesFocused(int keyCode);

  // The reachable items of the front-most menu that takes the focus, in reading order.
  static std::vector<std::shared_ptr<FocusItem>> itemsInReadingOrder(const InputTargets& targets);

  // A key went down that no shortcut or handler took; true when the focus used it.
  // A key already down (a held key repeating) only moves the focus.
  bool keyDown(int keyCode, bool repeat, const InputTargets& targets);
  // A shortcut: the first reachable item that answers the key is pressed. A
  // shortcut whose button is hidden or off in a menu that takes the focus does
  // nothing at all (mashing the bid key never presses the focused button);
  // one in a menu that is off, under a dialog, leaves the key to the dialog.
  // True when the key was a shortcut's.
  bool pressShortcut(int keyCode, const InputTargets& targets);
  // The key comes up: the item it pressed is released and run if it is still
  // reachable. True when the key had pressed an item.
  bool keyUp(int keyCode);
  // The item the key pressed goes back to its normal look without running.
  void cancel(int keyCode);
  void cancelAll();

  // The focus follows the screen: once shown, it stays on a reachable item of
  // the front-most menu (a dialog that opened takes it, a button that went
  // away hands it on). Returns true when what is shown changed.
  bool follow(const InputTargets& targets);
  // The pointer moved: the focus hides until the next key.
  bool hide();
  bool isShown() const { return shown_; }
  std::shared_ptr<FocusItem> focused() const { return focused_.lock(); }

 private:
  void moveTo(const std::shared_ptr<FocusItem>& item);
  struct Held {
    int key;
    std::weak_ptr<FocusItem> item;
  };
  std::weak_ptr<FocusItem> focused_;
  bool shown_ = false;
  std::vector<Held> held_;
};

}  // namespace eng
