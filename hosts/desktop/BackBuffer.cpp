/*
 * Finds out what the back buffer still holds after a swap: nothing, the last picture, or a picture
 * whose age has to be asked for each frame. The EGL calls are loaded at run time and shared by
 * both entry points. Both work on the calling thread's current context and surface, and report
 * nothing to reuse when there is none.
 */
#include "hosts/desktop/BackBuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace desktop {

namespace {

// EGL's calls, opened once and kept (SDL holds the library open too where
// it draws through it).
struct Egl {
  PFNEGLGETCURRENTDISPLAYPROC currentDisplay = nullptr;
  PFNEGLGETCURRENTSURFACEPROC currentSurface = nullptr;
  PFNEGLGETCURRENTCONTEXTPROC currentContext = nullptr;
  PFNEGLQUERYCONTEXTPROC queryContext = nullptr;
  PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
  PFNEGLGETCONFIGATTRIBPROC configAttrib = nullptr;
  PFNEGLQUERYSTRINGPROC queryString = nullptr;
  PFNEGLQUERYSURFACEPROC querySurface = nullptr;
  PFNEGLSURFACEATTRIBPROC surfaceAttrib = nullptr;
  bool ok = false;
};

const Egl& egl() {
  // Runs on the first call only; a failed load is kept too and not tried again.
  static const Egl calls = [] {
    Egl e;
    void* library = nullptr;
    for (const char* name : {"libEGL.so.1", "libEGL.so"})
      if ((library = SDL_LoadObject(name))) break;
    if (!library) return e;
    auto load = [library](auto& to, const char* name) {
      to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(SDL_LoadFunction(library, name));
      return to != nullptr;
    };
    // The chain stops at the first name that is missing, so ok means that every pointer is set and
    // callers need test nothing else.
    e.ok = load(e.currentDisplay, "eglGetCurrentDisplay") &&
           load(e.currentSurface, "eglGetCurrentSurface") &&
           load(e.currentContext, "eglGetCurrentContext") &&
           load(e.queryContext, "eglQueryContext") && load(e.chooseConfig, "eglChooseConfig") &&
           load(e.configAttrib, "eglGetConfigAttrib") && load(e.queryString, "eglQueryString") &&
           load(e.querySurface, "eglQuerySurface") && load(e.surfaceAttrib, "eglSurfaceAttrib");
    return e;
  }();
  return calls;
}

// Matches whole names in a space-separated list; a null list has none. Looking for "abc" in "abcd
// abc", the first hit is followed by 'd' and passed over, and the second ends the list and counts.
bool hasExtension(const char* list, const char* name) {
  const size_t n = std::strlen(name);
  for (const char* at = list ? std::strstr(list, name) : nullptr; at;
       at = std::strstr(at + 1, name))
    if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  return false;
}

// The current EGL display and draw surface; false where none is current
// (a window on GLX).
bool current(const Egl& e, EGLDisplay& display, EGLSurface& surface) {
  if (!e.ok) return false;
  display = e.currentDisplay();
  surface = e.currentSurface(EGL_DRAW);
  return display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
         e.currentContext() != EGL_NO_CONTEXT;
}

}  // namespace

SwapKeeps backBufferAfterSwap(bool preserve) {
  const Egl& e = egl();
  EGLDisplay display;
  EGLSurface surface;
  if (!current(e, display, surface)) return SwapKeeps::Nothing;
  // An age told before each frame costs nothing at the swap; a preserving
  // swap may copy the picture (a tiled GPU loads it back whole), so the age
  // comes first where both are offered.
  const char* extensions = e.queryString(display, EGL_EXTENSIONS);
  if (hasExtension(extensions, "EGL_EXT_buffer_age") ||
      hasExtension(extensions, "EGL_KHR_partial_update"))
    return SwapKeeps::PictureOfAnAge;
  EGLint behaviour = 0;
  // A surface that already preserves its picture counts even when the caller did not ask for it.
  if (e.querySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
      behaviour == EGL_BUFFER_PRESERVED)
    return SwapKeeps::LastPicture;
  if (!preserve) return SwapKeeps::Nothing;
  EGLint id = 0, found = 0, types = 0;
  EGLConfig config = nullptr;
  if (!e.queryContext(display, e.currentContext(), EGL_CONFIG_ID, &id)) return SwapKeeps::Nothing;
  // An EGL config ID names a single config, so this turns the context's ID back into the handle
  // that configAttrib needs. Without the preserved bit in its surface type, EGL would refuse the
  // attribute set below.
  const EGLint byId[] = {EGL_CONFIG_ID, id, EGL_NONE};
  if (!e.chooseConfig(display, byId, &config, 1, &found) || found != 1 ||
      !e.configAttrib(display, config, EGL_SURFACE_TYPE, &types) ||
      !(types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT))
    return SwapKeeps::Nothing;
  // Changes the surface itself, and is believed only once the surface reads back as preserved.
  if (e.surfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
      e.querySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
      behaviour == EGL_BUFFER_PRESERVED)
    return SwapKeeps::LastPicture;
  return SwapKeeps::Nothing;
}

int backBufferAge() {
  const Egl& e = egl();
  EGLDisplay display;
  EGLSurface surface;
  EGLint age = 0;
  // current() must come first, as it fills in display and surface. Every failure gives 0, which is
  // also EGL's age for a buffer with undefined contents, so the caller has one case for drawing
  // everything; 1 means the previous frame's picture.
  if (!current(e, display, surface) ||
      !e.querySurface(display, surface, EGL_BUFFER_AGE_EXT, &age) || age < 0)
    return 0;
  return age;
}

}  // namespace desktop
