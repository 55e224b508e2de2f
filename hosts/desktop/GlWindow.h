#pragma once
// One way to open a window with a current OpenGL ES 2 context, for every
// desktop-side program: the game's host, the tour, the benchmarks and the
// rendering tests. SDL's video must be started first; the caller owns the
// window and context (closeGlWindow lets go of both).
#include <SDL.h>

#include <cstdint>
#include <string>

namespace desktop {

// The surface a context is asked for; a size of -1 leaves the driver's default.
struct GlAttributes {
  int red = -1, green = -1, blue = -1, alpha = -1;
  int depth = -1, stencil = 8;
  int samples = 0;            // multisampling; a window refused with it is tried without
  bool doubleBuffer = false;  // ask for a double-buffered surface explicitly
};

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string failure;  // SDL's reason when either could not be made
  explicit operator bool() const { return context != nullptr; }
};

// Opens a window (SDL_WINDOW_OPENGL and `flags`) with a GL ES 2 context, made current.
GlWindow openGlWindow(const char* title, SDL_Rect place, uint32_t flags,
                      const GlAttributes& attributes);

void closeGlWindow(GlWindow& gl);

}  // namespace desktop
