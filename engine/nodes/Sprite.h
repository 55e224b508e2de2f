#pragma once
// A picture, or a rectangle cut from one. Pictures are named by their path in the
// assets folder ("items/12.jpeg"); a missing picture draws a visible placeholder
// and logs its name once, never crashing. The content size is the rectangle's
// size in pixels.
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class Texture;

class Sprite : public Node {
 public:
  static std::shared_ptr<Sprite> create(const std::string& picture);
  // `rect` is measured in pixels from the picture's top-left corner: x, y, width, height.
  static std::shared_ptr<Sprite> create(const std::string& picture, Rect rect);
  // A sprite hidden at first (a button's pressed look): its picture is
  // decoded after those of the sprites shown now (Renderer::pictureShownLater).
  static std::shared_ptr<Sprite> createShownLater(const std::string& picture);
  Sprite();
  // Swap the picture (whole) or the rectangle shown; the content size follows.
  void setPicture(const std::string& picture);
  void setPicture(const std::string& picture, Rect rect);
  void setPictureShownLater(const std::string& picture);
  void setTextureRect(Rect rect);
  const std::string& picture() const { return picture_; }
  Rect textureRect() const { return rect_; }
  // True when the picture could not be loaded and the placeholder is shown.
  bool isPlaceholder() const;
  void setFlippedX(bool f) {
    if (f != flipX_) markDirty();
    flipX_ = f;
  }
  void draw(Renderer& renderer, const Mat4& nodeToWorld) override;
  std::string typeName() const override { return "Sprite"; }

 protected:
  // Shows the whole of `texture`, the picture named `picture`.
  void showWhole(const std::string& picture, std::shared_ptr<Texture> texture);

  std::string picture_;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  bool flipX_ = false;
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
