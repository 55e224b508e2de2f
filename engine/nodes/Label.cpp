/*
 * Keeps a text's picture in step with its string and font. The factories fill in the fields and
 * call render, which makes the CPU image, drops the old texture and sets the content size; draw
 * uploads the image when no texture exists.
 */
#include "engine/nodes/Label.h"

#include "engine/core/Quads.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"

namespace eng {

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize) {
  auto l = std::make_shared<Label>();
  l->font_ = fontFile;
  l->fontSize_ = fontSize;
  l->systemFont_ = false;
  l->text_ = text;
  l->render();
  return l;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text,
                                                   const std::string& fontName, float fontSize) {
  auto l = std::make_shared<Label>();
  l->font_ = fontName;
  l->fontSize_ = fontSize;
  l->systemFont_ = true;
  l->text_ = text;
  l->render();
  return l;
}

Label::Label() {
  anchor_ = {0.5f, 0.5f};
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
  // The image check lets an unchanged string through when nothing has been rendered yet.
  if (text == text_ && image_) return;
  text_ = text;
  render();
}

void Label::setTextColor(Color4B c) {
  setColor({c.r, c.g, c.b});
  setOpacity(c.a);
}

void Label::render() {
  image_ = std::make_unique<TextImage>();
  if (!text_.empty()) *image_ = Fonts::instance().render(font_, systemFont_, fontSize_, text_);
  // Without this reset draw would go on showing the previous text, as it uploads only when the
  // texture is null.
  texture_.reset();
  markDirty();
  setContentSize(Size(static_cast<float>(image_->width), static_cast<float>(image_->height)));
}

void Label::draw(Renderer& renderer, const Mat4& nodeToWorld) {
  if (!image_ || image_->width <= 0 || image_->height <= 0) return;
  const Color4B c = displayedColor();
  // Returning here also postpones the upload for a fully transparent label.
  if (c.a == 0) return;
  if (!texture_) texture_ = renderer.textTexture(*image_);
  detail::drawQuad(renderer, texture_.get(), nodeToWorld, contentSize_, 0, 0, 1, 1, c);
}

}  // namespace eng
