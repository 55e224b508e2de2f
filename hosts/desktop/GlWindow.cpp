/*
 * Sets SDL's GL attributes, opens a window with them and makes a GL ES 2 context current in it.
 * SDL keeps the attributes globally and reads them as a window is created, so they are set first
 * and stay set for later windows.
 */
#include "hosts/desktop/GlWindow.h"

namespace desktop {

namespace {
void ask(SDL_GLattr attribute, int value) {
  if (value >= 0) SDL_GL_SetAttribute(attribute, value);
}
}  // namespace

GlWindow openGlWindow(const char* title, SDL_Rect place, uint32_t flags, const GlAttributes& a) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  if (a.doubleBuffer) SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  ask(SDL_GL_RED_SIZE, a.red);
  ask(SDL_GL_GREEN_SIZE, a.green);
  ask(SDL_GL_BLUE_SIZE, a.blue);
  ask(SDL_GL_ALPHA_SIZE, a.alpha);
  ask(SDL_GL_DEPTH_SIZE, a.depth);
  ask(SDL_GL_STENCIL_SIZE, a.stencil);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples > 0 ? a.samples : 0);

  GlWindow gl;
  flags |= SDL_WINDOW_OPENGL;
  gl.window = SDL_CreateWindow(title, place.x, place.y, place.w, place.h, flags);
  if (!gl.window && a.samples > 0) {  // no multisampling here: try without
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    gl.window = SDL_CreateWindow(title, place.x, place.y, place.w, place.h, flags);
  }
  if (gl.window) gl.context = SDL_GL_CreateContext(gl.window);
  // When only the context fails, the window is still open in the result, so closeGlWindow is
  // needed after this failure as well.
  if (!gl.context) {
    gl.failure = SDL_GetError();
    if (gl.failure.empty()) gl.failure = gl.window ? "no GL ES 2 context" : "no window";
    return gl;
  }
  SDL_GL_MakeCurrent(gl.window, gl.context);
  return gl;
}

void closeGlWindow(GlWindow& gl) {
  // The context goes before the window it was made for; the cleared pointers make a second call do
  // nothing.
  if (gl.context) SDL_GL_DeleteContext(gl.context);
  if (gl.window) SDL_DestroyWindow(gl.window);
  gl.context = nullptr;
  gl.window = nullptr;
}

}  // namespace desktop
