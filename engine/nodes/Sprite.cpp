/*
 * Gives a node a picture, or a pixel rectangle of one, and draws it as a single textured quad. The
 * create functions and picture setters fetch a texture from the Director's renderer, store it with
 * its name and finish in setTextureRect, which keeps the content size equal to the rectangle.
 * Drawing later turns that rectangle into texture coordinates.
 */
#include "engine/nodes/Sprite.h"

#include <utility>

#include "engine/core/Director.h"
#include "engine/core/Quads.h"
#include "engine/render/Renderer.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::create(const std::string& picture) {
  auto s = std::make_shared<Sprite>();
  s->setPicture(picture);
  return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& picture, Rect rect) {
  auto s = std::make_shared<Sprite>();
  s->setPicture(picture, rect);
  return s;
}

std::shared_ptr<Sprite> Sprite::createShownLater(const std::string& picture) {
  auto s = std::make_shared<Sprite>();
  s->setPictureShownLater(picture);
  return s;
}

Sprite::Sprite() {
  anchor_ = {0.5f, 0.5f};
}

void Sprite::setPicture(const std::string& picture) {
  showWhole(picture, Director::instance().renderer().texture(picture));
}

void Sprite::setPictureShownLater(const std::string& picture) {
  showWhole(picture, Director::instance().renderer().pictureShownLater(picture));
}

void Sprite::showWhole(const std::string& picture, std::shared_ptr<Texture> texture) {
  picture_ = picture;
  texture_ = std::move(texture);
  // Marked here because setTextureRect marks nothing when the new picture has the same size as the
  // old one.
  markDirty();
  setTextureRect(
      Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())));
}

void Sprite::setPicture(const std::string& picture, Rect rect) {
  picture_ = picture;
  texture_ = Director::instance().renderer().texture(picture);
  markDirty();
  setTextureRect(rect);
}

void Sprite::setTextureRect(Rect rect) {
  if (!(rect_ == rect)) markDirty();
  rect_ = rect;
  setContentSize(rect.size);
}

bool Sprite::isPlaceholder() const {
  return texture_ && texture_->isPlaceholder();
}

void Sprite::draw(Renderer& renderer, const Mat4& nodeToWorld) {
  // The size test also keeps the divisions below from dividing by zero.
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
  const Color4B c = displayedColor();
  if (c.a == 0) return;
  const float tw = static_cast<float>(texture_->width()),
              th = static_cast<float>(texture_->height());
  // A rectangle at x 32, 64 wide, in a texture 128 wide gives u0 0.25 and u1 0.75; flipping swaps
  // the two and leaves the quad where it is.
  float u0 = rect_.origin.x / tw, u1 = (rect_.origin.x + rect_.size.width) / tw;
  const float v0 = rect_.origin.y / th, v1 = (rect_.origin.y + rect_.size.height) / th;
  if (flipX_) std::swap(u0, u1);
  detail::drawQuad(renderer, texture_.get(), nodeToWorld, contentSize_, u0, v0, u1, v1, c);
}

}  // namespace eng
