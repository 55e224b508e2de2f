/*
 * Sets up one bidder and slides it between two resting places computed from the current visible
 * width and its own scaled width. The side fixed in initOptions mirrors every position and
 * comparison. Holding the last bid is only a flag here: changing it moves nothing, so show and
 * retract are called separately.
 */
#include "game/scenes/auction/Opponent.h"

#include <cstdio>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "game/economy/Dollars.h"
#include "game/scenes/auction/Bidding.h"

namespace {
constexpr float kSlideSeconds = 0.2f;
float visibleWidth() {
  return eng::Director::instance().visibleSize().width;
}
}  // namespace

std::shared_ptr<Opponent> Opponent::create(int n) {
  char picture[32];
  std::snprintf(picture, sizeof picture, "opponent_%i.png", n);
  auto bidder = std::make_shared<Opponent>();
  bidder->setPicture(picture);
  if (bidder->isPlaceholder()) return nullptr;
  bidder->initOptions(n);
  return bidder;
}

void Opponent::initOptions(int n) {
  number_ = n;
  setOpacity(210);
  winning_ = false;
  left_ = n % 2 == 1;
  label_ = eng::Label::createWithTTF("0$", "fonts/Marker Felt.ttf", 66);
  const eng::Size size = getContentSize();
  // Fits the text to 80% of the picture's height; the test avoids dividing by zero when the label
  // has no height.
  if (label_->getContentSize().height > 0)
    label_->setScale(0.8f * size.height / label_->getContentSize().height);
  label_->setAnchorPoint({0.5f, 0.5f});
  label_->setColor(eng::colors::white);
  label_->setPosition(left_ ? size.width / 3 : 2 * size.width / 3, size.height / 2);
  addChild(label_);
}

void Opponent::setLabelText(int price) {
  label_->setString(dollars(price));
}

void Opponent::setMaxBit(int v) {
  maxBit_ = bidding::drawMaximum(v).maximum;
}

// For a 300 wide picture on a 1000 wide screen the left centre is -50, leaving 100 showing; the
// right one is 1050.
float Opponent::retractedX(float w) const {
  const float width = getContentSize().width * getScaleX();
  return left_ ? -width / 6 : w + width / 6;
}

float Opponent::shownX(float w) const {
  const float width = getContentSize().width * getScaleX();
  return left_ ? width / 2 : w - width / 2;
}

void Opponent::slideTo(float x) {
  // Without this, a slide still running would pull against the new one.
  stopAllActions();
  runAction(eng::moveTo(kSlideSeconds, {x, getPositionY()}));
}

void Opponent::show() {
  slideTo(shownX(visibleWidth()));
}
void Opponent::retract() {
  slideTo(retractedX(visibleWidth()));
}

// Shown lies to the right of retracted for a left bidder and to the left for a right one, hence
// the opposite comparisons.
bool Opponent::standsShown() const {
  const float target = shownX(visibleWidth());
  return left_ ? getPositionX() >= target : getPositionX() <= target;
}

bool Opponent::standsRetracted() const {
  const float target = retractedX(visibleWidth());
  return left_ ? getPositionX() <= target : getPositionX() >= target;
}
