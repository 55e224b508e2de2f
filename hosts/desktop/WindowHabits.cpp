// What a desktop player expects of the window: it reopens where it was, goes
// fullscreen on F11 or Alt+Enter, and carries the game's title and icon.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/ImageLibrary.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/Report.h"
#include "hosts/desktop/WindowPlace.h"

namespace desktop {

namespace {

constexpr int kIconSide = 128;

// The usable area of every display connected now.
std::vector<ScreenArea> usableAreas() {
  std::vector<ScreenArea> areas;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    // A display that cannot tell its usable area counts with its full bounds; one that can tell
    // neither is left out, so the list may be empty.
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
    areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

}  // namespace

SDL_Surface* loadWindowIcon(const std::string& picture) {
  std::string why;
  const eng::ImageLibrary* img = eng::imageLibrary(&why);
  SDL_Surface* loaded = img ? img->Load(picture.c_str()) : nullptr;
  if (!loaded) {
    report("no window icon (%s: %s)", picture.c_str(), img ? SDL_GetError() : why.c_str());
    return nullptr;
  }
  // Four bytes a pixel, whatever the picture's own format: the averaging below steps through bytes
  // and relies on it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    report("no window icon (%s: %s)", picture.c_str(), SDL_GetError());
    return nullptr;
  }
  // Window managers want a small icon: average whole blocks of pixels down.
  const int factor = std::max(1, std::max(rgba->w, rgba->h) / kIconSide);
  // Only sides that divide evenly are shrunk, so no block reaches past the edge: 512x512 gives
  // factor 4 and a 128x128 icon, while 512x510 is returned as it is.
  if (factor == 1 || rgba->w % factor != 0 || rgba->h % factor != 0) return rgba;
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, rgba->w / factor, rgba->h / factor, 32,
                                                      SDL_PIXELFORMAT_ABGR8888);
  if (!small) return rgba;
  SDL_LockSurface(rgba);
  SDL_LockSurface(small);
  const auto* src = static_cast<const Uint8*>(rgba->pixels);
  auto* dst = static_cast<Uint8*>(small->pixels);
  for (int y = 0; y < small->h; ++y) {
    for (int x = 0; x < small->w; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        // First byte of the block's row dy. With factor 4, the pixel x 2, y 1 at dy 3 reads from
        // row 7, byte 32. Rows are stepped by pitch because SDL may pad them.
        const Uint8* row = src + (y * factor + dy) * rgba->pitch + x * factor * 4;
        for (int dx = 0; dx < factor * 4; ++dx) sum[dx % 4] += row[dx];
      }
      Uint8* out = dst + y * small->pitch + x * 4;
      // The mean of the block, one channel at a time. With factor 4 the largest sum is 16 * 255 =
      // 4080, which divides back to 255 and fits the byte.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<Uint8>(sum[c] / unsigned(factor * factor));
    }
  }
  SDL_UnlockSurface(small);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return small;
}

// The defaults are filled in first, so each early return below leaves a complete answer: centred,
// at the size in the options.
void Host::choosePlace(int& x, int& y, int& w, int& h, bool& fullscreen) {
  x = y = int(SDL_WINDOWPOS_CENTERED);
  w = options_.width;
  h = options_.height;
  fullscreen = options_.fullscreen;
  if (windowFile_.empty()) return;
  const auto place = readWindowPlace(windowFile_);
  if (!place) return;
  // Taken before the fit, so a window that was fullscreen reopens so even when its windowed place
  // fits no screen.
  fullscreen = fullscreen || place->fullscreen;
  WindowPlace wanted = *place;
  // The given size goes in before the fit, so that the position is worked out for the window that
  // will really open.
  if (options_.sizeGiven) {
    wanted.width = w;
    wanted.height = h;
  }
  const auto fitted = fitWindowPlace(wanted, usableAreas());
  if (!fitted) {
    report("the remembered window (%dx%d at %d,%d) fits no screen; opening it centred",
           place->width, place->height, place->x, place->y);
    return;
  }
  x = fitted->x;
  y = fitted->y;
  if (!options_.sizeGiven) {
    w = fitted->width;
    h = fitted->height;
  }
}

void Host::setWindowIcon() {
  if (SDL_Surface* icon = loadWindowIcon((std::filesystem::path(options_.assets) / "icon.png"))) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

bool Host::isFullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test covers both
  // kinds of fullscreen.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Host::noteWindowedPlace() {
  if (!window_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // In these states the position and size are not the windowed ones; windowed_ keeps the last good
  // place, which toggleFullscreen and rememberPlace rely on.
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  // A window manager's frame stands where a window is opened or moved to, and
  // the window itself inside it: the place kept is the frame's, or the window
  // would come back a title bar lower every time.
  int top = 0, left = 0, bottom = 0, right = 0;
  // With a title bar 30 high, a window at y 130 is kept as y 100. Where the borders cannot be
  // told, the window's own position stays.
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    windowed_.x -= left;
    windowed_.y -= top;
  }
}

void Host::toggleFullscreen() {
  if (!window_) return;
  const bool leaving = isFullscreen();
  // Noted before the switch: once the window is fullscreen, noteWindowedPlace returns without
  // reading anything.
  if (!leaving) noteWindowedPlace();
  if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    report("cannot switch fullscreen (%s)", SDL_GetError());
    return;
  }
  if (leaving && windowed_.w > 0 && windowed_.h > 0) {
    // Back to the window as it was, whatever the window manager remembers.
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  followDrawableSize();
}

void Host::followDrawableSize() {
  auto& director = eng::Director::instance();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // A drawable with an empty side is not passed on, so the view keeps its last real size; before
  // there is a view, nothing happens.
  if (director.view() && dw > 0 && dh > 0)
    director.view()->setFrameSize(eng::Size(float(dw), float(dh)));
}

void Host::rememberPlace() {
  if (windowFile_.empty() || !window_) return;
  noteWindowedPlace();
  if (windowed_.w <= 0 || windowed_.h <= 0) return;
  if (SDL_WINDOWPOS_ISCENTERED(windowed_.x) || SDL_WINDOWPOS_ISCENTERED(windowed_.y)) {
    // Opened fullscreen and never windowed: centred on its screen.
    SDL_Rect screen{0, 0, windowed_.w, windowed_.h};
    // An unknown display index (negative) becomes display 0. If the bounds cannot be read, screen
    // keeps the window's own size and the result is 0,0. On a 1920x1080 display at 0,0, a 1280x720
    // window gets 320,180.
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen);
    windowed_.x = screen.x + (screen.w - windowed_.w) / 2;
    windowed_.y = screen.y + (screen.h - windowed_.h) / 2;
  }
  writeWindowPlace(windowFile_,
                   WindowPlace{windowed_.x, windowed_.y, windowed_.w, windowed_.h, isFullscreen()});
}

bool Host::handleWindowKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN) return false;
  const SDL_Keycode sym = e.key.keysym.sym;
  const bool altEnter =
      (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
  if (sym != SDLK_F11 && !altEnter) return false;
  // A held key repeats its key-down event: only the first one toggles, but the repeats are still
  // kept from the game.
  if (!e.key.repeat) toggleFullscreen();
  return true;
}

}  // namespace desktop
