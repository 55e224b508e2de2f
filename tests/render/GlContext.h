#pragma once
// GL ES 2 contexts on SDL's offscreen video driver, for rendering tests. Each
// size gets one window and context that live as long as the test program:
// Mesa frees its driver with some memory still allocated when its last window
// goes, which the leak checker would report against whichever test came last.
#include <SDL.h>

#include <map>
#include <string>
#include <utility>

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

}  // namespace testing_gl
