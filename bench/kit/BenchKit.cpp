/*
 * Takes time and memory figures and prepares what a benchmark draws with. A program opens the
 * offscreen context first and builds its BenchGame afterwards, because the GL renderer made there
 * needs a current context; declared in that order, the game is also torn down before the window.
 * When no context can be made, the caller's null flag is set and can be handed on to the game's
 * set-up, so both agree on the renderer. Director, settings and host bridge are shared by the
 * whole process, so two BenchGame objects must not overlap.
 */
#include "bench/kit/BenchKit.h"

#include <GLES2/gl2.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/content/PictureScale.h"
#include "game/platform/HostBridge.h"
#include "game/ui/SceneKit.h"
#include "hosts/desktop/GlWindow.h"

namespace fs = std::filesystem;

namespace bench {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Adding 0.5 before the cut to an integer rounds to the nearest index. With 10 samples the
  // median is index 5 (4.5 + 0.5), the upper of the middle two, and p99 is index 9 (8.91 + 0.5),
  // the maximum.
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

double Samples::min() const {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
double Samples::max() const {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double Samples::spread() const {
  if (v.size() < 2) return 0;
  double mean = 0, sq = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  for (double x : v) sq += (x - mean) * (x - mean);
  // Divides by n - 1, hence the early return below two samples. For 1 and 3 the squares sum to 2,
  // giving about 1.414.
  return std::sqrt(sq / static_cast<double>(v.size() - 1));
}

void Samples::print(const char* label, int labelWidth, Line line) const {
  const int w = line.numberWidth;
  std::printf("%-*s median %*.3f  p99 %*.3f  max %*.3f ms  (%zu%s%s)\n", labelWidth, label, w,
              at(0.5), w, at(0.99), w, max(), v.size(), line.counted ? " " : "",
              line.counted ? line.counted : "");
}

double clockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

OffscreenGl::OffscreenGl(OffscreenGl&& other) noexcept
    : window(other.window),
      context(other.context),
      failure(std::move(other.failure)),
      sdlStarted(other.sdlStarted) {
  // The source gives up its handles, or its destructor would close the window and SDL under the
  // new owner.
  other.window = nullptr;
  other.context = nullptr;
  other.sdlStarted = false;
}

OffscreenGl& OffscreenGl::operator=(OffscreenGl&& other) noexcept {
  if (this != &other) {
    // What this object held is closed first; the swaps then leave the source with empty handles.
    close();
    std::swap(window, other.window);
    std::swap(context, other.context);
    std::swap(failure, other.failure);
    std::swap(sdlStarted, other.sdlStarted);
  }
  return *this;
}

OffscreenGl::~OffscreenGl() {
  close();
}

void OffscreenGl::close() {
  // The context goes before its window, and both before SDL. Clearing the fields afterwards makes
  // a second call do nothing.
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  if (sdlStarted) SDL_Quit();
  window = nullptr;
  context = nullptr;
  sdlStarted = false;
}

void OffscreenGl::present() const {
  if (!context) return;
  SDL_GL_SwapWindow(window);
  glFinish();
}

OffscreenGl openOffscreenGl(int width, int height, OffscreenGl::Ask ask) {
  OffscreenGl gl;
  if (ask.overrideDriver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    gl.failure = SDL_GetError();
    return gl;
  }
  // Set only once SDL_Init has succeeded, so that close() does not quit an SDL this object never
  // started.
  gl.sdlStarted = true;
  desktop::GlAttributes attributes;
  if (ask.depthBits > 0) attributes.depth = ask.depthBits;
  desktop::GlWindow opened =
      desktop::openGlWindow("bench", SDL_Rect{0, 0, width, height}, 0, attributes);
  gl.window = opened.window;
  gl.context = opened.context;
  gl.failure = opened.failure;
  return gl;
}

OffscreenGl openOffscreenGlOrNull(int width, int height, bool& null, const char* what) {
  // An empty object tests false and its present() does nothing, so callers need no separate path
  // for the null renderer.
  if (null) return {};
  OffscreenGl gl = openOffscreenGl(width, height);
  if (!gl) {
    std::printf("no %s (%s): the null renderer instead\n", what, gl.failure.c_str());
    null = true;
  }
  return gl;
}

BenchGame::BenchGame(const GameSetUp& setUp)
    : data_(fs::temp_directory_path() / (setUp.name + "_" + std::to_string(getpid()))) {
  fs::create_directories(data_);
  eng::setAssetsRoot(setUp.assets);
  eng::setLanguageOverride("en");
  if (setUp.inMemoryStore) {
    eng::setSettings(eng::SettingsStore::inMemory());
  } else {
    eng::setSettings(std::make_unique<eng::SettingsStore>(data_ / "settings"));
  }
  // The store has to be installed by now, as the defaults are written through eng::settings(). A
  // firstRunTime of 0 counts as given; the clock's time is used when it is unset.
  game::settingKeys::writeFirstRunDefaultsIfFresh(
      eng::settings(), setUp.firstRunTime.value_or(eng::clock().nowSeconds()));
  game::setHostBridge(std::make_unique<game::RecordingBridge>());

  auto& d = eng::Director::instance();
  if (setUp.nullRenderer) {
    d.setRenderer(std::make_unique<eng::NullRenderer>());
  } else {
    // The offscreen window is an EGL pbuffer, as the desktop program finds it:
    // its swap keeps the picture, so changes are drawn straight on it.
    auto gl = std::make_unique<eng::GlRenderer>(true);
    game::content::usePictureScale(*gl);  // as the game's launch does
    d.setRenderer(std::move(gl));
  }
  const eng::Size frame(setUp.width, setUp.height);
  // View::create() is given no size, so the frame size is set ahead of it.
  eng::View::setHeadlessFrameSize(frame);
  d.setView(eng::View::create("bench"));
  d.setDesignResolution(frame, eng::FitPolicy::FillAndCrop);
}

BenchGame::~BenchGame() {
  // The director is reset while the bridge and the settings are still in place, and the settings
  // are let go before their folder is removed.
  eng::Director::instance().reset();
  game::setHostBridge(nullptr);
  eng::setSettings(nullptr);
  // With an error code, a folder that cannot be removed is passed over instead of throwing out of
  // the destructor.
  std::error_code ec;
  fs::remove_all(data_, ec);
}

void registerStandInMainMenu() {
  game::ui::registerScene(game::SceneId::MainMenu, [] {
    return game::ui::wrapInScene(game::SceneId::MainMenu, eng::Layer::create());
  });
}

}  // namespace bench
