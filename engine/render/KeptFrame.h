#pragma once
// The last frame's picture, kept in a texture of the window's size. After a
// swap the back buffer holds nothing, so a frame that redraws only what
// changed first puts this picture back on it, redraws its damaged boxes
// (with the back buffer's own stencil for clipping), then copies those boxes
// into the texture. A frame drawn whole is copied in whole.
//
// The texture takes the back buffer's format (with alpha when it has alpha),
// so copying needs no conversion. Every call must happen with the renderer's
// context current and the window's framebuffer bound.
#include <vector>

#include "engine/render/GlFrame.h"

namespace eng {

class KeptFrame {
 public:
  KeptFrame() = default;
  ~KeptFrame();
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;

  // A picture of this size is held.
  bool holds(int width, int height) const {
    return texture_ != 0 && width == width_ && height == height_;
  }
  unsigned texture() const { return texture_; }
  // Copies the boxes of the back buffer in (all of it when `boxes` is null),
  // making the texture first when it is missing or of another size. False
  // when the driver refuses; nothing is held then.
  bool take(int width, int height, const std::vector<PixelBox>* boxes);
  // Lets the texture go (the next frame is drawn whole).
  void release();
  // Bytes the texture takes.
  size_t bytes() const { return size_t(width_) * size_t(height_) * 4; }

 private:
  unsigned texture_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace eng
