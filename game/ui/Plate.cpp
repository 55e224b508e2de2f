#include "game/ui/Plate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"

namespace game::ui {

namespace {

// The plate pictures: 240 x 120, the first and last 60 columns are the round
// ends, the middle is stretched to the text's width.
constexpr float kPictureWidth = 240, kPictureHeight = 120, kCap = 60;
// Relative luminance of the two plates' faces.
constexpr double kLight = 0.88, kDark = 0.008;
// Room around the text, in text heights; at its sides, a large text (a total a
// quarter of the screen high) gets little more than one of a twelfth of the
// screen's height.
constexpr float kPadX = 0.45f, kPadY = 0.2f, kLargestPadded = 1.0f / 12;

double linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::shared_ptr<eng::Sprite> slice(float x, float width) {
  auto s = eng::Sprite::create("plate.png", eng::Rect(x, 0, width, kPictureHeight));
  s->setAnchorPoint({0, 0.5f});
  return s;
}

std::shared_ptr<Plate> make() {
  auto plate = std::make_shared<Plate>();
  plate->setAnchorPoint({0, 0});
  return plate;
}

}  // namespace

std::string plateFor(eng::Color3B text) {
  const double l = 0.2126 * linear(text.r) + 0.7152 * linear(text.g) + 0.0722 * linear(text.b);
  return contrast(l, kLight) >= contrast(l, kDark) ? "plate.png" : "plateDark.png";
}

Plate* Plate::behind(eng::MenuItemLabel* item) {
  if (!item || !item->label()) return nullptr;
  if (Plate* existing = of(item)) return existing;
  auto plate = make();
  plate->text_ = std::static_pointer_cast<eng::Label>(item->label()->self());
  plate->item_ = item;
  Plate* raw = plate.get();
  item->addChild(plate, item->label()->getLocalZOrder() - 1);
  raw->follow();
  return raw;
}

Plate* Plate::behind(eng::Label* label) {
  if (!label || !label->getParent()) return nullptr;
  if (Plate* existing = of(label)) return existing;
  auto plate = make();
  plate->text_ = std::static_pointer_cast<eng::Label>(label->self());
  Plate* raw = plate.get();
  // At the label's own depth, just before it: whatever the scene puts between
  // that depth and the one below stays under the plate.
  eng::Node* parent = label->getParent();
  const int z = label->getLocalZOrder(), tag = label->getTag();
  const eng::NodePtr keep = label->self();
  parent->addChild(plate, z);
  label->removeFromParent(false);
  parent->addChild(keep, z, tag);
  raw->follow();
  return raw;
}

Plate* Plate::of(const eng::Node* text) {
  if (!text) return nullptr;
  const auto* item = dynamic_cast<const eng::MenuItemLabel*>(text);
  const eng::Node* label = item ? item->label() : text;
  const eng::Node* parent = item ? item : text->getParent();
  if (!parent || !label) return nullptr;
  for (const eng::NodePtr& child : parent->getChildren()) {
    auto* plate = dynamic_cast<Plate*>(child.get());
    if (plate && plate->text() == label) return plate;
  }
  return nullptr;
}

void Plate::follow() {
  const std::shared_ptr<eng::Label> text = text_.lock();
  const bool attached = text && text->getParent() == getParent();
  const eng::Rect box = attached ? text->getBoundingBox() : eng::Rect();
  const bool shown = attached && text->isVisible() && box.size.width > 0 && box.size.height > 0;
  setVisible(shown);
  if (!shown) return;

  const bool pressed = item_ && item_->isSelected();
  const std::string base = plateFor(text->getColor());
  const std::string picture =
      !pressed ? base : (base == "plate.png" ? "plateSel.png" : "plateDarkSel.png");
  if (!left_) {
    left_ = slice(0, kCap);
    middle_ = slice(kCap, kPictureWidth - 2 * kCap);
    right_ = slice(kPictureWidth - kCap, kCap);
    addChild(left_);
    addChild(middle_);
    addChild(right_);
  }
  if (picture != picture_) {
    picture_ = picture;
    left_->setPicture(picture, eng::Rect(0, 0, kCap, kPictureHeight));
    middle_->setPicture(picture, eng::Rect(kCap, 0, kPictureWidth - 2 * kCap, kPictureHeight));
    right_->setPicture(picture, eng::Rect(kPictureWidth - kCap, 0, kCap, kPictureHeight));
  }

  // The room in the parent's space for a text of at most kLargestPadded of the
  // screen's height.
  const eng::Rect world = text->getWorldBoundingBox();
  const float screen = eng::Director::instance().visibleSize().height;
  const float padded =
      world.size.height > kLargestPadded * screen
          ? box.size.height * kLargestPadded * screen / world.size.height
          : box.size.height;
  // The text's corners stay inside the plate's round ends: with ends of radius
  // (1 + 2 kPadY) / 2 text heights that takes kMinPadX of a height at each side.
  constexpr float kMinPadX = 0.22f;
  const float h = box.size.height * (1 + 2 * kPadY);
  const float scale = h / kPictureHeight;
  const float cap = kCap * scale;
  const float padX = std::max(kPadX * padded, kMinPadX * box.size.height);
  const float width = std::max(box.size.width + 2 * padX, 2 * cap);
  float x0 = box.midX() - width / 2, x1 = box.midX() + width / 2;
  const float y = box.midY();
  for (const std::weak_ptr<eng::Node>& weak : clearOf_) {
    const std::shared_ptr<eng::Node> other = weak.lock();
    if (!other || !other->isVisible() || !getParent()) continue;
    const eng::Rect o = other->getWorldBoundingBox();
    const eng::Vec2 a = getParent()->convertToNodeSpace({o.minX(), o.minY()});
    const eng::Vec2 b = getParent()->convertToNodeSpace({o.maxX(), o.maxY()});
    const float ox0 = std::min(a.x, b.x), ox1 = std::max(a.x, b.x);
    const float oy0 = std::min(a.y, b.y), oy1 = std::max(a.y, b.y);
    if (oy1 <= y - h / 2 || oy0 >= y + h / 2) continue;
    // Never short of the text itself: where the two texts meet, there is no
    // room to give, and the plate stays whole under its own text.
    const float gap = 0.1f * box.size.height;
    if ((ox0 + ox1) / 2 >= box.midX()) {
      x1 = std::max(std::min(x1, ox0 - gap), box.maxX());
    } else {
      x0 = std::min(std::max(x0, ox1 + gap), box.minX());
    }
  }
  const float middle = x1 - x0 - 2 * cap;
  left_->setScale(scale);
  left_->setPosition(x0, y);
  middle_->setScale(middle / (kPictureWidth - 2 * kCap), scale);
  middle_->setPosition(x0 + cap, y);
  middle_->setVisible(middle > 0);
  right_->setScale(scale);
  right_->setPosition(x0 + cap + middle, y);
}

void Plate::keepClearOf(eng::Node* other) {
  if (other) clearOf_.push_back(other->self());
}

void Plate::visit(eng::Renderer& renderer, const eng::Mat4& parentToWorld) {
  follow();
  eng::Node::visit(renderer, parentToWorld);
}

}  // namespace game::ui
