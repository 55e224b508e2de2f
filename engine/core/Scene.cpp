/*
 * Builds scenes and full-screen layers and draws the coloured ones. Constructors take their size
 * from the Director, so it must already know its view when a node is made. LayerColor keeps its
 * fill in the node's own colour and opacity, while LayerGradient keeps two colours and multiplies
 * them by the displayed colour at draw time.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"
#include "engine/core/Quads.h"

namespace eng {

namespace {
// Multiplies two channels as fractions of 255, rounding to nearest: 255 with x gives x back, and
// 128 with 128 gives (16384 + 127) / 255 = 64.
uint8_t mul8(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((a * b + 127) / 255);
}

Color4B tinted(Color4B c, Color4B by) {
  return {mul8(c.r, by.r), mul8(c.g, by.g), mul8(c.b, by.b), mul8(c.a, by.a)};
}
}  // namespace

std::shared_ptr<Scene> Scene::create() {
  return std::make_shared<Scene>();
}

Scene::Scene() : layoutArea_(Director::instance().layOutNewScene()) {
  setContentSize(layoutArea_.size);
}

std::shared_ptr<Layer> Layer::create() {
  return std::make_shared<Layer>();
}

Layer::Layer() {
  setContentSize(Director::instance().visibleSize());
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
  return std::make_shared<LayerColor>(color);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, Size size) {
  auto layer = std::make_shared<LayerColor>(color);
  layer->setContentSize(size);
  return layer;
}

LayerColor::LayerColor(Color4B color) {
  cascadesColor_ = false;  // a green table does not make the cards on it green
  setFillColor(color);
}

void LayerColor::setFillColor(Color4B color) {
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
}

void LayerColor::draw(Renderer& renderer, const Mat4& nodeToWorld) {
  const Color4B c = displayedColor();
  if (c.a == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
  detail::drawQuad(renderer, nullptr, nodeToWorld, contentSize_, 0, 0, 1, 1, c);
}

std::shared_ptr<LayerGradient> LayerGradient::create(Color4B start, Color4B end) {
  return std::make_shared<LayerGradient>(start, end);
}

LayerGradient::LayerGradient(Color4B start, Color4B end) : start_(start), end_(end) {}

void LayerGradient::draw(Renderer& renderer, const Mat4& nodeToWorld) {
  if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
  const Color4B tint = displayedColor();
  const Color4B top = tinted(start_, tint), bottom = tinted(end_, tint);
  // One transparent end still leaves a visible fade, so both must be transparent to skip.
  if (top.a == 0 && bottom.a == 0) return;
  // Corner order is bottom left, bottom right, top left, top right.
  detail::drawQuad(renderer, nullptr, nodeToWorld, 0, 0, contentSize_.width, contentSize_.height, 0,
                   0, 1, 1, {bottom, bottom, top, top});
}

}  // namespace eng
