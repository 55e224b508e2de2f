/*
 * Copies the framebuffer into one texture, reallocating it on a size change and otherwise updating
 * it in place, and drops it when GL reports an error.
 */
#include "engine/render/KeptFrame.h"

#include <GLES2/gl2.h>

#include "engine/render/GlTextures.h"

namespace eng {

KeptFrame::~KeptFrame() {
  release();
}

void KeptFrame::release() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
  width_ = height_ = 0;
}

bool KeptFrame::take(int width, int height, const std::vector<PixelBox>* boxes) {
  if (width <= 0 || height <= 0) return false;
  // Drains errors left by earlier GL calls, so the check at the end sees only this copy's.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!holds(width, height)) {
    release();
    texture_ = gl::newTexture(false);
    GLint alpha = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, alpha > 0 ? GL_RGBA : GL_RGB, 0, 0, width, height, 0);
    width_ = width;
    height_ = height;
  } else {
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!boxes) {
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    } else {
      // Boxes use GL's bottom-up coordinates, x1 and y1 exclusive; each lands where it was read.
      for (const PixelBox& b : *boxes)
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, b.x0, b.y0, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
  }
  if (glGetError() != GL_NO_ERROR) {
    release();
    return false;
  }
  return true;
}

}  // namespace eng
