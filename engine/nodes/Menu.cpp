/*
 * Carries presses from touches and keys to menu items and draws the ring round the focused one.
 * Menu's touch listener finds an item with itemAt, remembers it weakly, switches its pressed look
 * as the touch moves, and activates it if the touch ends on it. Key presses take the same route
 * through selected, unselected and activate. The item classes override these to swap sprites,
 * scale a label or step a toggle. The ring is built in world space from the item's outline after
 * the item itself has been drawn.
 */
#include "engine/nodes/Menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/PictureOutline.h"
#include "engine/render/Renderer.h"

namespace eng {

// --- MenuItem ---

MenuItem::MenuItem() {
  anchor_ = {0.5f, 0.5f};
}

void MenuItem::setEnabled(bool enabled) {
  // The node is marked for redrawing only on a real change, so repeated calls cost nothing.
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
  // A copy, because the call-back may set another callback on this item, which would destroy the
  // function while it is running.
  Callback cb = callback_;
  cb(this);
}

// --- MenuItem and the keys ---

bool MenuItem::hasShortcut(int keyCode) const {
  return std::find(shortcuts_.begin(), shortcuts_.end(), keyCode) != shortcuts_.end();
}

bool MenuItem::isReachable() const {
  // The direct parent must be a menu. An item inside a toggle has the toggle as its parent, so it
  // is not reachable by itself.
  const auto* menu = dynamic_cast<const Menu*>(getParent());
  return enabled_ && isRunning() && isVisibleOnScreen() && menu && menu->takesFocus();
}

void MenuItem::setFocusShown(bool shown) {
  if (focusShown_ == shown) return;
  focusShown_ = shown;
  markDirty();  // the ring comes or goes on the next frame drawn
}

void MenuItem::releaseByKey(bool activate) {
  // The look goes back first, as at the end of a tap; the call-back may remove the item.
  unselected();
  // The parameter hides the method of the same name, hence this->. The call is virtual, so a
  // toggle steps on here as it does after a tap.
  if (activate) this->activate();
}

namespace {

// The ring's bands outwards from the outline, in units of its thickness: dark,
// light, dark.
struct Band {
  float from, to;
  Color4B color;
};
// The first band starts at 0.5, leaving a gap between the outline and the ring. With thickness 2
// the bands run from 1 to 2.4, 2.4 to 5 and 5 to 6.4 units out.
constexpr Band kRingBands[] = {
    {0.5f, 1.2f, {20, 24, 40, 235}},
    {1.2f, 2.5f, {255, 236, 120, 255}},
    {2.5f, 3.2f, {20, 24, 40, 235}},
};

constexpr float kPi = 3.14159265f;

// A rounded rectangle round `size` (origin at its lower left), a little outside it.
std::vector<Vec2> roundedOutline(Size size, float margin) {
  // Built as if the enlarged box began at (0, 0); subtracting the margin from each point later
  // centres it on the item. A 100 by 40 size with margin 2.4 gives 104.8 by 44.8, from (-2.4,
  // -2.4).
  const float w = size.width + 2 * margin, h = size.height + 2 * margin;
  const float r = std::min(w, h) * 0.22f;
  constexpr int kSteps = 6;
  // Counter-clockwise from the upper right, so that corner c starts its quarter turn at c * 90
  // degrees. Seven points a corner make 28 in all.
  const Vec2 centres[4] = {{w - r, h - r}, {r, h - r}, {r, r}, {w - r, r}};
  std::vector<Vec2> out;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= kSteps; ++i) {
      const float a = kPi * (0.5f * c + 0.5f * static_cast<float>(i) / kSteps);
      out.push_back(
          {centres[c].x + r * std::cos(a) - margin, centres[c].y + r * std::sin(a) - margin});
    }
  }
  return out;
}

// Ring vertices round a closed outline in world space, `thickness` world
// units a band step, mitred at the corners (sharp ones clipped).
void drawRing(Renderer& r, const std::vector<Vec2>& outline, float thickness) {
  const size_t n = outline.size();
  // Written as a negation so that a NaN thickness is rejected too.
  if (n < 3 || !(thickness > 0)) return;
  // Twice the signed area by the shoelace sum; only its sign matters. A counter-clockwise unit
  // square gives 2. A mirrored transform reverses the winding, and the sign then keeps the ring on
  // the outside.
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  const float outward =
      area >= 0 ? 1.0f : -1.0f;  // right-hand normals point out of a counter-clockwise outline
  std::vector<Vec2> normals(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec2 prev = outline[(i + n - 1) % n], at = outline[i], next = outline[(i + 1) % n];
    auto edgeNormal = [&](Vec2 a, Vec2 b) {
      const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
      // Repeated points make an edge of no length; a zero normal avoids the division by zero.
      return len > 0 ? Vec2(outward * dy / len, -outward * dx / len) : Vec2(0, 0);
    };
    const Vec2 n1 = edgeNormal(prev, at), n2 = edgeNormal(at, next);
    Vec2 m(n1.x + n2.x, n1.y + n2.y);
    const float len = std::sqrt(m.x * m.x + m.y * m.y);
    // The two normals cancel where the outline folds back on itself, leaving no direction to
    // normalise, so the first edge's normal is used.
    if (len < 1e-4f) {
      normals[i] = n1;
      continue;
    }
    m = Vec2(m.x / len, m.y / len);
    // Dividing by the cosine of half the turn keeps the band's width constant along both edges. At
    // a right angle that is 0.707, so the offset is 1.414 long. The floor of 0.5 caps it at 2,
    // reached when the corner narrows to 60 degrees; sharper ones are cut short.
    const float cosHalf = std::max(0.5f, m.x * n1.x + m.y * n1.y);
    normals[i] = Vec2(m.x / cosHalf, m.y / cosHalf);
  }
  std::vector<Vertex> v;
  v.reserve(n * 6 * std::size(kRingBands));
  for (const Band& band : kRingBands) {
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      // The point d thickness units out from outline point k. Neighbouring segments share these
      // points, so the bands join without gaps.
      auto at = [&](size_t k, float d) {
        return Vertex{outline[k].x + normals[k].x * d * thickness,
                      outline[k].y + normals[k].y * d * thickness,
                      0,
                      0,
                      0,
                      band.color};
      };
      const Vertex a = at(i, band.from), b = at(j, band.from), c = at(j, band.to),
                   d = at(i, band.to);
      v.insert(v.end(), {a, b, c, a, c, d});
    }
  }
  // The vertices are already in world space, so no matrix is applied here.
  r.drawTriangles(nullptr, v.data(), v.size());
}

}  // namespace

namespace {
// The corners of the opaque parts of every picture shown under `node`, in the
// space `toItem` maps to.
void collectShape(const Node& node, const Mat4& toItem, std::vector<Vec2>& out) {
  for (const NodePtr& kid : node.getChildren()) {
    // Skips the whole subtree, so looks that are hidden at the moment, such as the pressed sprite,
    // do not shape the outline.
    if (!kid->isVisible()) continue;
    const Mat4 m = toItem * kid->nodeToParentTransform();
    const auto* sprite = dynamic_cast<const Sprite*>(kid.get());
    // A placeholder adds no corners of its own, but its children are still visited below.
    if (sprite && !sprite->isPlaceholder()) {
      std::vector<Vec2> shape = opaqueOutline(sprite->picture(), sprite->textureRect());
      if (shape.empty()) {  // opaque to its corners
        const Size s = sprite->getContentSize();
        shape = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
      }
      for (Vec2 p : shape) {
        const Vec3 q = m.transformPoint({p.x, p.y, 0});
        out.emplace_back(q.x, q.y);
      }
    }
    collectShape(*kid, m, out);
  }
}
}  // namespace

std::vector<Vec2> MenuItem::shapeOutline() const {
  std::vector<Vec2> corners;
  // Starts below this item, so its own position and scale are left out and the result stays in
  // item space; visit applies them later.
  collectShape(*this, Mat4(), corners);
  // Fewer than three corners enclose nothing. The empty result makes focusOutline fall back to the
  // rounded rectangle.
  return corners.size() < 3 ? std::vector<Vec2>{} : convexHull(std::move(corners));
}

std::vector<Vec2> MenuItem::focusOutline() const {
  // An outline set by hand wins, then the shape of the pictures, then the rounded rectangle. The
  // shape is worked out again on each call, so it follows a change of look.
  if (!focusOutline_.empty()) return focusOutline_;
  if (std::vector<Vec2> shape = shapeOutline(); !shape.empty()) return shape;
  const Size s = getContentSize();
  return roundedOutline(s, 0.06f * std::min(s.width, s.height));
}

void MenuItem::visit(Renderer& renderer, const Mat4& parentToWorld) {
  // The item and its children go first so that the ring lies on top of them.
  Node::visit(renderer, parentToWorld);
  if (!focusShown_ || !visible_) return;
  const Mat4 world = parentToWorld * nodeToParentTransform();
  std::vector<Vec2> outline = focusOutline();
  // The points are transformed rather than the finished ring, so the item's scale changes the path
  // but not the thickness.
  for (Vec2& p : outline) {
    const Vec3 w = world.transformPoint({p.x, p.y, 0});
    p = Vec2(w.x, w.y);
  }
  // The same on-screen thickness on every item, whatever its scale.
  const Size visible = Director::instance().visibleSize();
  // On a view whose shorter side is 720 this gives 3.96 units; the minimum of 1.5 takes over below
  // about 273.
  drawRing(renderer, outline, std::max(1.5f, 0.0055f * std::min(visible.width, visible.height)));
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
  // The old sprite leaves the tree while the slot still owns it; clearing the slot first would
  // lose the pointer needed to remove it.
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
  // Removing the normal picture leaves the item's size, and with it the touch area, as it was.
  if (normal_) setContentSize(normal_->getContentSize());
  // A newly added sprite brings its own visibility, so the looks must be settled again after each
  // swap.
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
  // Without a disabled sprite a disabled item goes on showing its normal one, and likewise for
  // pressed. The two conditions exclude each other through enabled_, so at most one look is
  // visible.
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
  // The pressed look shows only once the button is pressed: its picture
  // decodes after those shown now.
  if (!pressed.empty()) item->setSelectedImage(Sprite::createShownLater(pressed));
  if (!disabled.empty()) item->setDisabledImage(Sprite::create(disabled));
  item->setCallback(std::move(cb));
  return item;
}

void MenuItemImage::setNormalPicture(const std::string& picture) {
  if (normal_) {
    // Reuses the sprite, which keeps its place among the children and its current visibility.
    normal_->setPicture(picture);
    setContentSize(normal_->getContentSize());
  } else {
    setNormalImage(Sprite::create(picture));
  }
}

void MenuItemImage::setSelectedPicture(const std::string& picture) {
  if (pressed_) {
    pressed_->setPictureShownLater(picture);
  } else {
    setSelectedImage(Sprite::createShownLater(picture));
  }
}

// --- MenuItemLabel ---

std::shared_ptr<MenuItemLabel> MenuItemLabel::create(std::shared_ptr<Label> label, Callback cb) {
  auto item = std::make_shared<MenuItemLabel>();
  item->label_ = std::move(label);
  // A null label gives an item without content; setString and displayedText allow for that.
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
  // Checked before the base class sets the flag. A second call while pressed would otherwise store
  // the enlarged scale as the base: 0.5 grows to 0.6, and release must bring back 0.5.
  if (!selected_) {
    baseScale_ = scaleX_;
    baseScaleY_ = scaleY_;
    setScale(baseScale_ * 1.2f, baseScaleY_ * 1.2f);
  }
  MenuItem::selected();
}

void MenuItemLabel::unselected() {
  // Has to come before the base call, which clears the flag. Without the check, a release with no
  // press before it would overwrite the item's scale with a stale one.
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
  // The methods below use the entries without a null check, so nulls go out here.
  std::erase(items, nullptr);
  t->items_ = std::move(items);
  for (auto& item : t->items_) t->addChild(item);
  t->setCallback(std::move(cb));
  // With an empty list the next call returns early and the index stays -1, for which selectedItem
  // returns null.
  t->index_ = -1;
  t->setSelectedIndex(0);
  return t;
}

void MenuItemToggle::setSelectedIndex(int index) {
  // An index out of range leaves the current choice alone.
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  index_ = index;
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->setVisible(static_cast<int>(i) == index);
  MenuItem* shown = items_[static_cast<size_t>(index)].get();
  // The bounding box takes in the shown item's own scale, which its content size would not.
  // Placing the item at half that size centres it, given the middle anchor that MenuItem sets.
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
  // Steps on before the callback, which therefore sees the new index; with three items, 2 wraps to
  // 0. Callers release the pressed look first, since unselected reaches only the item shown at
  // that moment.
  if (!items_.empty()) setSelectedIndex((index_ + 1) % static_cast<int>(items_.size()));
  MenuItem::activate();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // The hidden items are told as well, so that the state is right when one is shown later.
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
    // Held weakly, so an item removed during the touch can be destroyed; the later handlers then
    // find nothing to lock.
    tracked_ = std::static_pointer_cast<MenuItem>(item->self());
    item->selected();
    // Returning true claims the touch; the false returns above leave it for others.
    return true;
  };
  l.onMoved = [this](const Touch& t) {
    auto item = tracked_.lock();
    if (!item) return;
    // Sliding off the item drops the pressed look and sliding back restores it. Other items passed
    // on the way do not react.
    const bool on = enabled_ && itemAt(t.location) == item.get();
    if (on && !item->isSelected()) {
      item->selected();
    } else if (!on && item->isSelected()) {
      item->unselected();
    }
  };
  l.onEnded = [this](const Touch& t) {
    auto item = tracked_.lock();
    // Cleared before the callback can run, so no stale item is left behind if it changes the menu.
    // The local pointer keeps the item alive meanwhile.
    tracked_.reset();
    if (!item) return;
    // Must come before activate: a toggle would otherwise have moved on and left the pressed look
    // on the item it just hid.
    item->unselected();
    // The state is tested again because the menu may have been disabled or hidden, or the item
    // moved elsewhere, since the touch began.
    if (enabled_ && isVisibleOnScreen() && item->getParent() == this &&
        itemAt(t.location) == item.get()) {
      item->activate();
    }
  };
  l.onCancelled = [this](const Touch&) {
    auto item = tracked_.lock();
    tracked_.reset();
    // A cancelled touch restores the look without activating anything.
    if (item) item->unselected();
  };
  addTouchListener(std::move(l));
}

void Menu::addItem(MenuItemPtr item, int z, int tag) {
  if (!item) return;
  // Without an explicit tag the item keeps the one it already has, which passing kNoTag on would
  // not ensure.
  const int t = tag == kNoTag ? item->getTag() : tag;
  addChild(std::move(item), z, t);
}

void Menu::setFirstFocus(const std::vector<std::shared_ptr<MenuItem>>& items) {
  // Stored as weak pointers, so the list does not keep removed items alive.
  firstFocus_.assign(items.begin(), items.end());
}

std::shared_ptr<FocusItem> Menu::firstFocus() const {
  for (const auto& weak : firstFocus_) {
    auto item = weak.lock();
    // Listed items that have gone, moved to another parent, or are disabled or hidden are passed
    // over in favour of the next. Null means that none of them qualifies.
    if (item && item->getParent() == this && item->isEnabled() && item->isVisible()) return item;
  }
  return nullptr;
}

bool Menu::hasShortcut(int keyCode) const {
  for (const NodePtr& kid : getChildren()) {
    auto* item = dynamic_cast<const MenuItem*>(kid.get());
    // Disabled and hidden items count here too; whether an item can be pressed is a separate
    // question, answered by isReachable.
    if (item && item->hasShortcut(keyCode)) return true;
  }
  return false;
}

bool Menu::takesFocus() const {
  return enabled_ && isRunning() && isVisibleOnScreen();
}

std::vector<std::shared_ptr<FocusItem>> Menu::focusItems() const {
  std::vector<std::shared_ptr<FocusItem>> out;
  // A menu that takes no focus offers no items, whatever their own state.
  if (!takesFocus()) return out;
  for (const NodePtr& kid : getChildren()) {
    auto item = std::dynamic_pointer_cast<MenuItem>(kid);
    if (item && item->isEnabled() && item->isVisible()) out.push_back(item);
  }
  return out;
}

MenuItem* Menu::itemAt(Vec2 world) const {
  const auto& kids = getChildren();
  // Later children are drawn over earlier ones, so the search runs backwards to find the front
  // one. Disabled and hidden items are passed over and do not shield an item beneath them.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->containsWorldPoint(world)) return item;
  }
  return nullptr;
}

}  // namespace eng
