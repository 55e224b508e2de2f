#pragma once
// Menus: a container that claims touches on its items, and the items. An item
// is activated when a touch that began on it ends on it; while the touch is on
// the item it shows its pressed look. A disabled item, or any item of a
// disabled or invisible menu, does nothing and claims nothing. Keys reach the
// items too (see input/KeyFocus.h): the focused item wears a ring of our own
// drawing that follows its outline, light between two dark edges so that it
// shows on any background.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class Sprite;
class Label;

class MenuItem : public Node, public FocusItem {
 public:
  using Callback = std::function<void(Node* sender)>;
  MenuItem();
  void setCallback(Callback cb) { callback_ = std::move(cb); }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  virtual void selected();    // a touch is on the item
  virtual void unselected();  // the touch left or ended
  bool isSelected() const { return selected_; }
  // Runs the callback with this item as sender (menus call it; tests may too).
  virtual void activate();
  std::string typeName() const override { return "MenuItem"; }
  // The outline of what the item shows, in its own space: round the opaque
  // parts of the pictures it shows (its own, a plate's), or empty without any.
  std::vector<Vec2> shapeOutline() const;

  // --- keys ---
  // Keys that press this item wherever the focus is.
  void addShortcut(int keyCode) { shortcuts_.push_back(keyCode); }
  bool hasShortcut(int keyCode) const override;
  // The focus ring's path: a closed outline in the item's own space, round
  // which the ring is drawn. By default the shape its picture shows (see
  // render/PictureOutline.h), or a rounded rectangle round its content.
  void setFocusOutline(std::vector<Vec2> outline) { focusOutline_ = std::move(outline); }
  std::vector<Vec2> focusOutline() const;
  bool isFocusShown() const { return focusShown_; }
  Rect focusBounds() const override { return getWorldBoundingBox(); }
  bool isReachable() const override;
  void setFocusShown(bool shown) override;
  void pressByKey() override { selected(); }
  void releaseByKey(bool activate) override;
  void visit(Renderer& renderer, const Mat4& parentToWorld) override;

 protected:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;

 private:
  std::vector<int> shortcuts_;
  std::vector<Vec2> focusOutline_;
  bool focusShown_ = false;
};
using MenuItemPtr = std::shared_ptr<MenuItem>;

// An item shown by sprites: normal, pressed and (optional) disabled.
class MenuItemSprite : public MenuItem {
 public:
  static std::shared_ptr<MenuItemSprite> create(std::shared_ptr<Sprite> normal,
                                                std::shared_ptr<Sprite> pressed,
                                                std::shared_ptr<Sprite> disabled, Callback cb);
  void setNormalImage(std::shared_ptr<Sprite> s);
  void setSelectedImage(std::shared_ptr<Sprite> s);
  void setDisabledImage(std::shared_ptr<Sprite> s);
  Sprite* normalImage() const { return normal_.get(); }
  Sprite* selectedImage() const { return pressed_.get(); }
  Sprite* disabledImage() const { return disabled_.get(); }
  void setEnabled(bool enabled) override;
  void selected() override;
  void unselected() override;
  std::string typeName() const override { return "MenuItemSprite"; }

 protected:
  // The item is as large as its normal picture, also when that picture is swapped.
  void childContentSizeChanged(Node* child) override;
  void updateLook();
  std::shared_ptr<Sprite> normal_, pressed_, disabled_;
};

// An item shown by pictures named by their asset paths.
class MenuItemImage : public MenuItemSprite {
 public:
  static std::shared_ptr<MenuItemImage> create(const std::string& normal,
                                               const std::string& pressed, Callback cb);
  static std::shared_ptr<MenuItemImage> create(const std::string& normal,
                                               const std::string& pressed,
                                               const std::string& disabled, Callback cb);
  // Swap pictures later (e.g. a special that turns grey).
  void setNormalPicture(const std::string& picture);
  void setSelectedPicture(const std::string& picture);
  std::string typeName() const override { return "MenuItemImage"; }
};

// A text item: a label that reacts to touches (pressed: slightly enlarged).
class MenuItemLabel : public MenuItem {
 public:
  static std::shared_ptr<MenuItemLabel> create(std::shared_ptr<Label> label, Callback cb);
  Label* label() const { return label_.get(); }
  void setString(const std::string& text);
  void selected() override;
  void unselected() override;
  std::string typeName() const override { return "MenuItemLabel"; }
  std::string displayedText() const override;

 protected:
  // The item is as large as its text, also when the label is changed directly.
  void childContentSizeChanged(Node* child) override;

 private:
  std::shared_ptr<Label> label_;
  float baseScale_ = 1, baseScaleY_ = 1;  // the scale before the press enlarged it
};

// A switch over several items: activating it shows the next one, then runs the callback.
class MenuItemToggle : public MenuItem {
 public:
  static std::shared_ptr<MenuItemToggle> create(Callback cb, std::vector<MenuItemPtr> items);
  int getSelectedIndex() const { return index_; }
  void setSelectedIndex(int index);
  MenuItem* selectedItem() const;
  const std::vector<MenuItemPtr>& items() const { return items_; }
  void activate() override;
  void setEnabled(bool enabled) override;
  void selected() override;
  void unselected() override;
  std::string typeName() const override { return "MenuItemToggle"; }

 private:
  std::vector<MenuItemPtr> items_;
  int index_ = 0;
};

// Holds items and claims touches on them. Placed at (0, 0) with anchor (0, 0)
// and the visible size as content, so item positions are screen positions.
class Menu : public Node, public FocusGroup {
 public:
  static std::shared_ptr<Menu> create(std::vector<MenuItemPtr> items = {});
  Menu();
  void addItem(MenuItemPtr item, int z = 0, int tag = kNoTag);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  std::string typeName() const override { return "Menu"; }
  // The enabled, visible item under a world point, front-most first; null if none.
  MenuItem* itemAt(Vec2 world) const;

  // --- keys ---
  // Where the key focus lands first: the first of these that is reachable
  // (the main menu's "enter auction"); otherwise the first in reading order.
  void setFirstFocus(const std::vector<std::shared_ptr<MenuItem>>& items);
  bool takesFocus() const override;
  std::vector<std::shared_ptr<FocusItem>> focusItems() const override;
  std::shared_ptr<FocusItem> firstFocus() const override;
  bool hasShortcut(int keyCode) const override;
  FocusGroup* focusGroup() override { return this; }

 private:
  bool enabled_ = true;
  std::vector<std::weak_ptr<MenuItem>> firstFocus_;
  std::weak_ptr<MenuItem> tracked_;  // the item the touch began on
};

}  // namespace eng
