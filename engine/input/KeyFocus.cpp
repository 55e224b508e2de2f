/*
 * Keeps one focused menu item, shown or hidden, and a list of the keys that are down on items. A
 * key press first brings the focus onto a reachable item of the front-most group, then moves it or
 * presses the item; a shortcut presses its own item and leaves the focus where it is. Either press
 * is remembered by key code until keyUp or a cancel takes it off the list and releases the item.
 * Items are held weakly, so one that is destroyed drops out by itself.
 */
#include "engine/input/KeyFocus.h"

#include <algorithm>

namespace eng {

namespace {

bool isNext(int k) {
  return k == keys::kTab || k == keys::kRight || k == keys::kDown || k == keys::kPadRight ||
         k == keys::kPadDown;
}
bool isPrevious(int k) {
  return k == keys::kBackTab || k == keys::kLeft || k == keys::kUp || k == keys::kPadLeft ||
         k == keys::kPadUp;
}

// A group with nothing reachable in it is passed over, so a caller that gets a group can count on
// at least one item.
FocusGroup* frontGroup(const InputTargets& targets) {
  for (const auto& target : targets) {
    FocusGroup* group = target->focusGroup();
    if (group && group->takesFocus() && !group->focusItems().empty()) return group;
  }
  return nullptr;
}

// Rows from the top, each from the left: an item belongs to the row of the
// item above it when their vertical middles lie within each other's height.
void sortInReadingOrder(std::vector<std::shared_ptr<FocusItem>>& items) {
  struct Placed {
    std::shared_ptr<FocusItem> item;
    Rect box;
    int row = 0;
  };
  std::vector<Placed> placed;
  for (auto& item : items) placed.push_back({item, item->focusBounds()});
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.box.midY() > b.box.midY(); });
  // Being in the same row is not transitive, so it cannot serve as a sort order itself; rows are
  // numbered first, from the top down. Each item is compared with the first item of its row, not
  // with its neighbour. With a lead from y 100 to 140, an item whose middle is at 105 joins the
  // row; one from 85 to 105, with its middle at 95, starts the next.
  int row = 0;
  const Placed* lead = nullptr;
  for (Placed& p : placed) {
    if (lead) {
      const bool sameRow = p.box.midY() >= lead->box.minY() || lead->box.midY() <= p.box.maxY();
      if (!sameRow) {
        ++row;
        lead = &p;
      }
    } else {
      lead = &p;
    }
    p.row = row;
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.row != b.row) return a.row < b.row;
    return a.box.midX() < b.box.midX();
  });
  items.clear();
  for (Placed& p : placed) items.push_back(std::move(p.item));
}

}  // namespace

bool KeyFocus::movesFocus(int k) {
  return isNext(k) || isPrevious(k);
}

bool KeyFocus::pressesFocused(int k) {
  return k == keys::kEnter || k == keys::kSpace || k == keys::kPadA;
}

std::vector<std::shared_ptr<FocusItem>> KeyFocus::itemsInReadingOrder(const InputTargets& targets) {
  FocusGroup* group = frontGroup(targets);
  if (!group) return {};
  std::vector<std::shared_ptr<FocusItem>> items = group->focusItems();
  sortInReadingOrder(items);
  return items;
}

void KeyFocus::moveTo(const std::shared_ptr<FocusItem>& item) {
  auto old = focused_.lock();
  if (old == item) {
    if (item) item->setFocusShown(shown_);
    return;
  }
  if (old) old->setFocusShown(false);
  focused_ = item;
  if (item) item->setFocusShown(shown_);
}

bool KeyFocus::follow(const InputTargets& targets) {
  if (!shown_) return false;
  auto current = focused_.lock();
  FocusGroup* group = frontGroup(targets);
  if (!group) {
    if (!current) return false;
    moveTo(nullptr);
    return true;
  }
  const auto items = group->focusItems();
  if (current && std::find(items.begin(), items.end(), current) != items.end()) return false;
  std::shared_ptr<FocusItem> first = group->firstFocus();
  // The group's own choice counts only while it is reachable; otherwise the top left item takes
  // the focus.
  if (!first || std::find(items.begin(), items.end(), first) == items.end()) {
    auto ordered = items;
    sortInReadingOrder(ordered);
    first = ordered.front();
  }
  moveTo(first);
  return true;
}

bool KeyFocus::hide() {
  if (!shown_) return false;
  shown_ = false;
  if (auto item = focused_.lock()) item->setFocusShown(false);
  return true;
}

bool KeyFocus::keyDown(int keyCode, bool repeat, const InputTargets& targets) {
  // The back key is a phone's too: pressing it shows no ring on a touch screen.
  if (keyCode == keys::kBack || keyCode == keys::kBackspace) return false;
  const bool moves = movesFocus(keyCode), presses = pressesFocused(keyCode) && !repeat;
  const bool wasShown = shown_;
  // Set before follow, which does nothing while the focus is hidden.
  shown_ = true;
  const bool landed = follow(targets);  // on the first item, if it was elsewhere
  auto current = focused_.lock();
  if (!current) return moves || presses;
  // When the remembered item is still reachable, follow leaves it alone, so its ring has to be
  // switched on here.
  if (!wasShown) current->setFocusShown(true);
  // A moving key that only made the focus appear, or that follow has just put on a new item, is
  // spent on that and goes no further.
  if (moves && wasShown && !landed) {
    const auto items = itemsInReadingOrder(targets);
    auto at = std::find(items.begin(), items.end(), current);
    if (at != items.end() && items.size() > 1) {
      const size_t i = static_cast<size_t>(at - items.begin()), n = items.size();
      // Adding n before subtracting keeps the unsigned index from wrapping below zero: with three
      // items, back from 0 gives (0 + 3 - 1) % 3 = 2, and on from 2 gives 0.
      moveTo(items[isNext(keyCode) ? (i + 1) % n : (i + n - 1) % n]);
    }
    return true;
  }
  if (moves) return true;
  if (presses) {
    held_.push_back({keyCode, current});
    current->pressByKey();
    return true;
  }
  return moves;
}

bool KeyFocus::pressShortcut(int keyCode, const InputTargets& targets) {
  for (const auto& target : targets) {
    FocusGroup* group = target->focusGroup();
    if (!group || !group->takesFocus() || !group->hasShortcut(keyCode)) continue;
    for (const auto& item : group->focusItems()) {
      if (!item->hasShortcut(keyCode)) continue;
      held_.push_back({keyCode, item});
      item->pressByKey();
      return true;
    }
    return true;  // its button is hidden or off: nothing
  }
  return false;
}

bool KeyFocus::keyUp(int keyCode) {
  auto held =
      std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == keyCode; });
  if (held == held_.end()) return false;
  auto item = held->item.lock();
  // Taken off the list before the release, since running the item may call back into this object.
  // The locked pointer keeps the item alive meanwhile.
  held_.erase(held);
  if (item) item->releaseByKey(item->isReachable());
  return true;
}

void KeyFocus::cancel(int keyCode) {
  auto held =
      std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == keyCode; });
  if (held == held_.end()) return;
  auto item = held->item.lock();
  held_.erase(held);
  if (item) item->releaseByKey(false);
}

void KeyFocus::cancelAll() {
  std::vector<Held> held;
  // The list is emptied first, so a callback that adds or drops a press cannot disturb the loop.
  held.swap(held_);
  for (Held& h : held)
    if (auto item = h.item.lock()) item->releaseByKey(false);
}

}  // namespace eng
