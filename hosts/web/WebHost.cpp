// The browser host: the page's canvas as the window (WebGL 1 as GL ES 2), the
// browser's frame callback as the frame loop, the mouse and the finger as the
// one touch, Escape as the back key, the page being hidden as going to the
// background. The settings live in the browser's IndexedDB: the data folder is
// an IDBFS mount (see pre.js), copied out after every write and before the page
// hides. The sounds, texts and fonts come packed with the page (at /assets and
// /fonts); of each picture the package holds only the head that gives its
// size, and the whole file is fetched when the picture is first shown
// (tools/web/stage.py lists them in /web/deferred).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/PictureDecoder.h"
#include "engine/store/SettingsStore.h"
#include "game/ApplicationFactory.h"
#include "game/i18n/LocalizedString.h"
#include "hosts/desktop/GlWindow.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataFolder = "/data";  // mounted by pre.js
constexpr const char* kAssets = "/assets";
constexpr const char* kDeferredList = "/web/deferred";
constexpr const char* kVoicesList = "/web/voices";

struct Page {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<eng::Application> app;
  eng::SdlAudio* audio = nullptr;
  bool background = false;
  bool mouseDown = false;
  bool announced = false;
  long frames = 0;
  double lastMs = 0;
};

Page& page() {
  static Page p;
  return p;
}

// Copies the data folder to IndexedDB (pre.js runs one copy at a time and
// folds the calls that come meanwhile into one more).
void syncToIndexedDb() {
  EM_ASM({ Module.crateloftSync(); });
}

// The pictures fetched when first shown, and the fetches under way by number.
struct Fetches {
  std::unordered_set<std::string> deferred;
  std::map<int, std::function<void(bool)>> waiting;
  int next = 1;
};

Fetches& fetches() {
  static Fetches f;
  return f;
}

void installPictureFetcher() {
  std::ifstream list(kDeferredList);
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) fetches().deferred.insert(std::string(kAssets) + "/" + line);
  if (fetches().deferred.empty()) return;
  eng::PictureFetcher fetcher;
  fetcher.fetch = [](const std::string& path, std::function<void(bool)> arrived) {
    Fetches& f = fetches();
    if (!f.deferred.count(path)) return false;
    const int id = f.next++;
    f.waiting.emplace(id, std::move(arrived));
    EM_ASM({ Module.crateloftFetch(UTF8ToString($0), $1); }, path.c_str(), id);
    return true;
  };
  fetcher.release = [](const std::string& path) {
    EM_ASM({ Module.crateloftRelease(UTF8ToString($0)); }, path.c_str());
  };
  eng::setPictureFetcher(std::move(fetcher));
}

// Mouse position in drawable pixels (the canvas has devicePixelRatio pixels a
// CSS pixel on high-density screens).
void toPixels(int x, int y, float& px, float& py) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(page().window, &ww, &wh);
  SDL_GL_GetDrawableSize(page().window, &dw, &dh);
  px = ww > 0 ? float(x) * dw / ww : float(x);
  py = wh > 0 ? float(y) * dh / wh : float(y);
}

void followDrawableSize() {
  auto& director = eng::Director::instance();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(page().window, &dw, &dh);
  if (director.view() && dw > 0 && dh > 0)
    director.view()->setFrameSize(eng::Size(float(dw), float(dh)));
}

void enterBackground() {
  Page& p = page();
  if (p.background || !p.app) return;
  p.background = true;
  if (p.mouseDown) eng::Director::instance().touchCancelled();
  p.mouseDown = false;
  p.app->enterBackground();  // flushes the settings, which starts a copy
  syncToIndexedDb();         // and once more in case nothing was waiting
}

void enterForeground() {
  Page& p = page();
  if (!p.background || !p.app) return;
  p.background = false;
  p.lastMs = emscripten_get_now();  // the time away is not one long frame
  p.app->enterForeground();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  // Called from the browser's event at once: the frame callback stops while
  // the page is hidden, so this cannot wait for the next frame's events.
  if (e->hidden) {
    enterBackground();
  } else {
    enterForeground();
  }
  return EM_FALSE;
}

void handle(const SDL_Event& e) {
  Page& p = page();
  auto& director = eng::Director::instance();
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        followDrawableSize();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && p.mouseDown) {
        director.touchCancelled();
        p.mouseDown = false;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:  // SDL makes a touch on the canvas the left button too
      if (e.button.button == SDL_BUTTON_LEFT && !p.mouseDown) {
        float x, y;
        toPixels(e.button.x, e.button.y, x, y);
        p.mouseDown = true;
        director.touchBegan(x, y);
      }
      break;
    case SDL_MOUSEMOTION:
      if (p.mouseDown) {
        float x, y;
        toPixels(e.motion.x, e.motion.y, x, y);
        director.touchMoved(x, y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && p.mouseDown) {
        p.mouseDown = false;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(p.window, &ww, &wh);
        if (e.button.x < 0 || e.button.y < 0 || e.button.x >= ww || e.button.y >= wh) {
          director.touchCancelled();  // released off the canvas
          break;
        }
        float x, y;
        toPixels(e.button.x, e.button.y, x, y);
        director.touchEnded(x, y);
      }
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
        director.keyReleased(eng::keys::kBack);
      else if (e.key.keysym.sym == SDLK_BACKSPACE)
        director.keyReleased(eng::keys::kBackspace);
      break;
    default:
      break;
  }
}

void frame() {
  Page& p = page();
  auto& director = eng::Director::instance();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  if (p.background) return;

  const double now = emscripten_get_now();
  // The browser calls at the display's rate, which may be 120 Hz or more:
  // the game keeps its own frame interval and lets the calls between go by
  // (the page shows the last frame meanwhile).
  const double interval = director.frameInterval() > 0 ? director.frameInterval() : 1.0 / 60;
  if (p.frames > 0 && now - p.lastMs < interval * 1000.0 * 0.9) return;
  const float dt = std::clamp(float((now - p.lastMs) / 1000.0), 0.0f, 0.25f);
  p.lastMs = now;
  director.frame(dt);
  ++p.frames;

  if (p.frames == 1) {
    if (p.audio) p.audio->loadInBackground();  // here: loads at once
  } else if (p.audio) {
    p.audio->openWhenLoaded();
  }
  // The line the page's tests and the start-up figure wait for.
  if (!p.announced && director.runningScene() && director.renderer().picturesInPreparation() == 0) {
    p.announced = true;
    std::printf("crateloft: the first scene is up with all its pictures, %.0f ms after the page began to load\n",
                now);
    std::fflush(stdout);
  }
  if (director.hasEnded()) {
    // The game asked to end: the page stays, with the settings safely out.
    eng::settings().flushAndWait();
    syncToIndexedDb();
    emscripten_cancel_main_loop();
  }
}

// The page's language: ?lang=CODE, or the browser's own (the C library's LANG
// follows navigator.language).
void chooseLanguage() {
  const char* asked = emscripten_run_script_string(
      "(new URLSearchParams(location.search).get('lang') || '').replace(/[^A-Za-z_]/g, '')");
  if (asked && *asked) eng::setLanguageOverride(asked);
}

// The player's language's own sounds (the voices), which the package leaves
// out for every language: brought before the game starts, since the game
// picks a language's sound when its folder has one.
std::vector<std::string> voicesToFetch() {
  const std::string folder = i18n::languageSuffix(eng::currentLanguageCode()) + "/";
  std::vector<std::string> files;
  std::ifstream list(kVoicesList);
  for (std::string line; std::getline(list, line);)
    if (line.rfind(folder, 0) == 0) files.push_back(std::string(kAssets) + "/" + line);
  return files;
}

int start() {
  Page& p = page();
  eng::setFileReplacedHook([](const std::filesystem::path&) { syncToIndexedDb(); });
  installPictureFetcher();

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "crateloft: SDL cannot start (%s)\n", SDL_GetError());
    return 1;
  }
  p.app = game::makeApplication();
  eng::ContextAttributes a;
  p.app->initContextAttributes(a);
  // The canvas is as big as the page (its style says so); the window takes
  // that size, and SDL keeps it following the page.
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const int w = std::max(1, int(cssW)), h = std::max(1, int(cssH));
  const desktop::GlAttributes asked{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.samples, true};
  desktop::GlWindow gl =
      desktop::openGlWindow("Crateloft", SDL_Rect{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h},
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, asked);
  p.window = gl.window;
  p.context = gl.context;
  if (!gl) {
    std::fprintf(stderr, "crateloft: this browser gives no WebGL (%s)\n", gl.failure.c_str());
    return 1;
  }

  // The mixer opens after the first frame; the browser lets it sound from the
  // first tap or key on (pre.js).
  auto audio = std::make_unique<eng::SdlAudio>(true, false);
  p.audio = audio.get();
  eng::setAudio(std::move(audio));
  eng::setSettings(
      std::make_unique<eng::SettingsStore>(std::filesystem::path(kDataFolder) / "settings"));
  auto renderer = std::make_unique<eng::GlRenderer>();
  if (!renderer->isUsable()) {
    std::fprintf(stderr, "crateloft: the GL ES 2 shader cannot be built in this browser\n");
    return 1;
  }
  auto& director = eng::Director::instance();
  director.setRenderer(std::move(renderer));
  SDL_Window* window = p.window;
  eng::View::setFactory([window](const std::string& name) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return std::make_shared<eng::View>(name, eng::Size(float(dw), float(dh)));
  });
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  EM_ASM({
    window.addEventListener('pagehide', function() { Module._crateloft_page_hidden(); });
  });
  if (!p.app->launch()) {
    std::fprintf(stderr, "crateloft: the game did not start\n");
    return 1;
  }
  p.lastMs = emscripten_get_now();
  return 0;
}

void startGame() {
  if (const int code = start(); code != 0) {
    EM_ASM({ Module.crateloftFailed(); });
    return;
  }
  // The browser calls frame() before each repaint; everything made here stays.
  emscripten_set_main_loop(frame, 0, 0);
}

}  // namespace

// A picture's file arrived (or could not be had) from pre.js.
extern "C" EMSCRIPTEN_KEEPALIVE void crateloft_fetched(int id, int ok) {
  auto& waiting = fetches().waiting;
  auto it = waiting.find(id);
  if (it == waiting.end()) return;
  auto arrived = std::move(it->second);
  waiting.erase(it);
  arrived(ok != 0);
}

// The page is going away (or into the back-forward cache): the settings go out first.
extern "C" EMSCRIPTEN_KEEPALIVE void crateloft_page_hidden() {
  enterBackground();
}

// The voices pre.js was asked for are in (or could not be had: the game then
// speaks with the default ones).
extern "C" EMSCRIPTEN_KEEPALIVE void crateloft_voices_in() {
  startGame();
}

int main() {
  eng::setAssetsRoot(kAssets);
  chooseLanguage();
  const std::vector<std::string> voices = voicesToFetch();
  if (voices.empty()) {
    startGame();
    return 0;
  }
  std::string list;
  for (const std::string& v : voices) list += v + "\n";
  EM_ASM({ Module.crateloftFetchVoices(UTF8ToString($0).split('\n').filter(Boolean)); }, list.c_str());
  return 0;  // main returns into the page; crateloft_voices_in starts the game
}
