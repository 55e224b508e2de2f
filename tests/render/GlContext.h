#pragma once
// GL ES 2 contexts on SDL's offscreen video driver, for rendering tests. Each
// size gets one window and context that live as long as the test program:
// Mesa frees its driver with some memory still allocated when its last window
// goes, which the leak checker would report against whichever test came last.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hosts/desktop/GlWindow.h"

namespace testing_gl {

class OffscreenContext {
 public:
  // The context for a window of this size, made current; check ok() before drawing.
  static OffscreenContext& current(int width, int height) {
    static auto* contexts = new std::map<std::pair<int, int>, OffscreenContext*>();
    auto& slot = (*contexts)[{width, height}];
    if (!slot) slot = new OffscreenContext(width, height);
    if (slot->ok()) SDL_GL_MakeCurrent(slot->window_, slot->context_);
    return *slot;
  }
  bool ok() const { return context_ != nullptr; }
  SDL_Window* window() const { return window_; }
  SDL_GLContext context() const { return context_; }
  const std::string& error() const { return error_; }

 private:
  OffscreenContext(int width, int height) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = SDL_GetError();
      return;
    }
    desktop::GlAttributes attributes;
    attributes.alpha = 8;
    desktop::GlWindow gl =
        desktop::openGlWindow("render test", SDL_Rect{0, 0, width, height}, 0, attributes);
    window_ = gl.window;
    context_ = gl.context;
    error_ = gl.failure;
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

// Back buffers of one size that take turns as a swap chain's do, each a
// framebuffer with colour and stencil: frames draw on the bound back buffer,
// present() shows it and binds the next. Which buffer comes next follows a
// list of buffer numbers, round and round (0, 1, 2: three buffers in turn).
class SwapChain {
 public:
  SwapChain(int width, int height, std::vector<int> order)
      : width_(width), height_(height), order_(std::move(order)) {
    int count = 0;
    for (int b : order_) count = std::max(count, b + 1);
    buffers_.resize(size_t(count));
    for (Buffer& b : buffers_) make(b);
    make(aside_);
    bindBack();
  }
  ~SwapChain() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (Buffer& b : buffers_) drop(b);
    drop(aside_);
  }
  SwapChain(const SwapChain&) = delete;
  SwapChain& operator=(const SwapChain&) = delete;

  bool ok() const {
    for (const Buffer& b : buffers_)
      if (!b.complete) return false;
    return aside_.complete && !buffers_.empty();
  }
  // The age of the bound back buffer's picture: 1 when it holds the last
  // one presented, n when n - 1 were presented since; 0 before it was ever
  // presented.
  int age() const {
    const Buffer& b = buffers_[size_t(order_[next_ % order_.size()])];
    return b.presentedAt == 0 ? 0 : int(presents_ - b.presentedAt + 1);
  }
  void present() {
    buffers_[size_t(order_[next_ % order_.size()])].presentedAt = ++presents_;
    front_ = order_[next_ % order_.size()];
    ++next_;
    bindBack();
  }
  void bindBack() {
    glBindFramebuffer(GL_FRAMEBUFFER, buffers_[size_t(order_[next_ % order_.size()])].fbo);
  }
  // The picture on screen, read (rows from the bottom); empty before the first present.
  std::vector<uint8_t> front() const {
    std::vector<uint8_t> pixels;
    if (front_ < 0) return pixels;
    pixels.resize(size_t(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers_[size_t(front_)].fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  // A buffer of the same kind that is never presented, for frames drawn aside.
  void bindAside() { glBindFramebuffer(GL_FRAMEBUFFER, aside_.fbo); }

 private:
  struct Buffer {
    GLuint fbo = 0, colour = 0, stencil = 0;
    bool complete = false;
    uint64_t presentedAt = 0;  // the present that last showed it; 0: never
  };
  void make(Buffer& b) {
    glGenFramebuffers(1, &b.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    glGenRenderbuffers(1, &b.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, b.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.colour);
    glGenRenderbuffers(1, &b.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, b.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.stencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, b.stencil);
    b.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Whatever a buffer held before its first frame: never the right picture.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  static void drop(Buffer& b) {
    glDeleteFramebuffers(1, &b.fbo);
    glDeleteRenderbuffers(1, &b.colour);
    glDeleteRenderbuffers(1, &b.stencil);
  }

  int width_, height_;
  std::vector<int> order_;
  std::vector<Buffer> buffers_;
  Buffer aside_;
  uint64_t presents_ = 0;
  size_t next_ = 0;
  int front_ = -1;
};

}  // namespace testing_gl
