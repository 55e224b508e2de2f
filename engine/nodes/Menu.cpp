#include "engine/nodes/Menu.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace eng {

// --- MenuItem ---

MenuItem::MenuItem() {
  anchor_ = {0.5f, 0.5f};
}

void MenuItem::setEnabled(bool enabled) {
  if (enabled != enabled_) markDirty();
  enabled_ = enabled;
}
void MenuItem::selected() {
  if (!selected_) markDirty();
  selected_ = true;
}
void MenuItem::unselected() {
  if (selected_) markDirty();
  selected_ = false;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The call-back may remove this item (or its whole scene) while it runs.
  NodePtr keep = weak_from_this().lock();
  Callback cb = callback_;
  cb(this);
}

// --- MenuItemSprite ---

std::shared_ptr<MenuItemSprite> MenuItemSprite::create(std::shared_ptr<Sprite> normal,
                                                       std::shared_ptr<Sprite> pressed,
                                                       std::shared_ptr<Sprite> disabled,
                                                       Callback cb) {
  auto item = std::make_shared<MenuItemSprite>();
  item->setNormalImage(std::move(normal));
  item->setSelectedImage(std::move(pressed));
  item->setDisabledImage(std::move(disabled));
  item->setCallback(std::move(cb));
  return item;
}

namespace {
// Puts a look of an item in place: at the item's origin, filling it.
void adopt(Node& item, std::shared_ptr<Sprite>& slot, std::shared_ptr<Sprite> sprite) {
  if (slot) item.removeChild(slot.get(), true);
  slot = std::move(sprite);
  if (!slot) return;
  slot->setAnchorPoint({0, 0});
  slot->setPosition(0, 0);
  item.addChild(slot);
}
}  // namespace

void MenuItemSprite::setNormalImage(std::shared_ptr<Sprite> s) {
  adopt(*this, normal_, std::move(s));
  if (normal_) setContentSize(normal_->getContentSize());
  updateLook();
}

void MenuItemSprite::setSelectedImage(std::shared_ptr<Sprite> s) {
  adopt(*this, pressed_, std::move(s));
  updateLook();
}

void MenuItemSprite::setDisabledImage(std::shared_ptr<Sprite> s) {
  adopt(*this, disabled_, std::move(s));
  updateLook();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateLook();
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateLook();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateLook();
}

void MenuItemSprite::childContentSizeChanged(Node* child) {
  if (child == normal_.get()) setContentSize(child->getContentSize());
}

void MenuItemSprite::updateLook() {
  const bool showDisabled = !enabled_ && disabled_;
  const bool showPressed = enabled_ && selected_ && pressed_;
  if (normal_) normal_->setVisible(!showDisabled && !showPressed);
  if (pressed_) pressed_->setVisible(showPressed);
  if (disabled_) disabled_->setVisible(showDisabled);
}

// --- MenuItemImage ---

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal,
                                                     const std::string& pressed, Callback cb) {
  return create(normal, pressed, "", std::move(cb));
}

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal,
                                                     const std::string& pressed,
                                                     const std::string& disabled, Callback cb) {
  auto item = std::make_shared<MenuItemImage>();
  item->setNormalImage(Sprite::create(normal));
  if (!pressed.empty()) item->setSelectedImage(Sprite::create(pressed));
  if (!disabled.empty()) item->setDisabledImage(Sprite::create(disabled));
  item->setCallback(std::move(cb));
  return item;
}

void MenuItemImage::setNormalPicture(const std::string& picture) {
  if (normal_) {
    normal_->setPicture(picture);
    setContentSize(normal_->getContentSize());
  } else {
    setNormalImage(Sprite::create(picture));
  }
}

void MenuItemImage::setSelectedPicture(const std::string& picture) {
  if (pressed_) {
    pressed_->setPicture(picture);
  } else {
    setSelectedImage(Sprite::create(picture));
  }
}

// --- MenuItemLabel ---

std::shared_ptr<MenuItemLabel> MenuItemLabel::create(std::shared_ptr<Label> label, Callback cb) {
  auto item = std::make_shared<MenuItemLabel>();
  item->label_ = std::move(label);
  if (item->label_) {
    item->label_->setAnchorPoint({0, 0});
    item->label_->setPosition(0, 0);
    item->addChild(item->label_);
    item->setContentSize(item->label_->getContentSize());
  }
  item->setCallback(std::move(cb));
  return item;
}

void MenuItemLabel::setString(const std::string& text) {
  if (!label_) return;
  label_->setString(text);
  setContentSize(label_->getContentSize());
}

void MenuItemLabel::selected() {
  if (!selected_) {
    baseScale_ = scaleX_;
    baseScaleY_ = scaleY_;
    setScale(baseScale_ * 1.2f, baseScaleY_ * 1.2f);
  }
  MenuItem::selected();
}

void MenuItemLabel::unselected() {
  if (selected_) setScale(baseScale_, baseScaleY_);
  MenuItem::unselected();
}

void MenuItemLabel::childContentSizeChanged(Node* child) {
  if (child == label_.get()) setContentSize(child->getContentSize());
}

std::string MenuItemLabel::displayedText() const {
  return label_ ? label_->getString() : "";
}

// --- MenuItemToggle ---

std::shared_ptr<MenuItemToggle> MenuItemToggle::create(Callback cb,
                                                       std::vector<MenuItemPtr> items) {
  auto t = std::make_shared<MenuItemToggle>();
  std::erase(items, nullptr);
  t->items_ = std::move(items);
  for (auto& item : t->items_) t->addChild(item);
  t->setCallback(std::move(cb));
  t->index_ = -1;
  t->setSelectedIndex(0);
  return t;
}

void MenuItemToggle::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  index_ = index;
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->setVisible(static_cast<int>(i) == index);
  MenuItem* shown = items_[static_cast<size_t>(index)].get();
  const Size s = shown->getBoundingBox().size;
  setContentSize(s);
  shown->setPosition(s.width / 2, s.height / 2);
}

MenuItem* MenuItemToggle::selectedItem() const {
  if (index_ < 0 || index_ >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<size_t>(index_)].get();
}

void MenuItemToggle::activate() {
  if (!enabled_) return;
  if (!items_.empty()) setSelectedIndex((index_ + 1) % static_cast<int>(items_.size()));
  MenuItem::activate();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  for (auto& item : items_) item->setEnabled(enabled);
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* s = selectedItem()) s->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* s = selectedItem()) s->unselected();
}

// --- Menu ---

std::shared_ptr<Menu> Menu::create(std::vector<MenuItemPtr> items) {
  auto m = std::make_shared<Menu>();
  for (auto& item : items) {
    if (item) m->addItem(item);
  }
  return m;
}

Menu::Menu() {
  setContentSize(Director::instance().visibleSize());
  TouchListener l;
  l.onBegan = [this](const Touch& t) {
    if (!enabled_ || !isRunning() || !isVisibleOnScreen()) return false;
    MenuItem* item = itemAt(t.location);
    if (!item) return false;
    tracked_ = std::static_pointer_cast<MenuItem>(item->self());
    item->selected();
    return true;
  };
  l.onMoved = [this](const Touch& t) {
    auto item = tracked_.lock();
    if (!item) return;
    const bool on = enabled_ && itemAt(t.location) == item.get();
    if (on && !item->isSelected()) {
      item->selected();
    } else if (!on && item->isSelected()) {
      item->unselected();
    }
  };
  l.onEnded = [this](const Touch& t) {
    auto item = tracked_.lock();
    tracked_.reset();
    if (!item) return;
    item->unselected();
    if (enabled_ && isVisibleOnScreen() && item->getParent() == this &&
        itemAt(t.location) == item.get()) {
      item->activate();
    }
  };
  l.onCancelled = [this](const Touch&) {
    auto item = tracked_.lock();
    tracked_.reset();
    if (item) item->unselected();
  };
  addTouchListener(std::move(l));
}

void Menu::addItem(MenuItemPtr item, int z, int tag) {
  if (!item) return;
  const int t = tag == kNoTag ? item->getTag() : tag;
  addChild(std::move(item), z, t);
}

MenuItem* Menu::itemAt(Vec2 world) const {
  const auto& kids = getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->containsWorldPoint(world)) return item;
  }
  return nullptr;
}

}  // namespace eng
