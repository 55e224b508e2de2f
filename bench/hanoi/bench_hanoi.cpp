// Figures for the Tower of Hanoi: the frames while a ring is dragged over a
// board of eight rings, drawn with the OpenGL ES renderer on SDL's offscreen
// driver (the null renderer with --null or when no GL context can be made),
// with a file-backed settings store in a temporary folder.
//
// Each frame is one touch move (the ring follows the finger) and one director
// frame (countdown, wallet, actions, drawing submitted to GL). Reported per
// run: the game thread's CPU time and the wall time of those two, as median,
// 99th percentile and maximum; the swap, where the software rasterizer draws,
// is reported apart.
// Usage: bench_hanoi [--null] [--runs N] [--frames N] [assets folder]
#include <GLES2/gl2.h>
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/hanoi/HanoiScene.h"
#include "game/ui/SceneKit.h"

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60;

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
  std::vector<double> v;
  void add(double x) { v.push_back(x); }
  double at(double p) const {
    if (v.empty()) return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[static_cast<size_t>(p * static_cast<double>(s.size() - 1) + 0.5)];
  }
  double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
  void print(const char* what) const {
    std::printf("%-46s median %6.3f  p99 %6.3f  max %6.3f ms  (%zu)\n", what, at(0.5), at(0.99),
                max(), v.size());
  }
};

HanoiScene* runningHanoi() {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s ? dynamic_cast<HanoiScene*>(s->getChildByTag(77)) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  bool null = false;
  int runs = 5, frames = 600;
  std::string assets = CRATELOFT_ASSETS_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--null") {
      null = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--frames" && i + 1 < argc) {
      frames = std::max(10, std::atoi(argv[++i]));
    } else {
      assets = arg;
    }
  }
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  const int W = 1280, H = 720;
  if (!null) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
      SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
      window = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_OPENGL);
      if (window) context = SDL_GL_CreateContext(window);
    }
    if (!context) {
      std::printf("no GL context (%s): the null renderer instead\n", SDL_GetError());
      null = true;
    } else {
      SDL_GL_MakeCurrent(window, context);
    }
  }
  const fs::path data = fs::temp_directory_path() / ("bench_hanoi_" + std::to_string(getpid()));
  fs::create_directories(data);
  eng::setAssetsRoot(assets);
  eng::setLanguageOverride("en");
  eng::setSettings(std::make_unique<eng::SettingsStore>(data / "settings"));
  game::keys::writeFirstRunDefaultsIfFresh(eng::settings(), 0);
  eng::settings().setInt(game::keys::kRingsOfHanoi, 8);
  eng::settings().flush();
  game::setHostBridge(std::make_unique<game::RecordingBridge>());

  auto& d = eng::Director::instance();
  if (null) {
    d.setRenderer(std::make_unique<eng::NullRenderer>());
  } else {
    d.setRenderer(std::make_unique<eng::GlRenderer>());
  }
  eng::View::setHeadlessFrameSize({W, H});
  d.setView(eng::View::create("bench"));
  d.setDesignResolution({W, H}, eng::FitPolicy::FillAndCrop);
  game::ui::registerScene(game::SceneId::Hanoi, &HanoiScene::createScene);
  game::ui::registerScene(game::SceneId::MainMenu, [] {
    return game::ui::wrapInScene(game::SceneId::MainMenu, eng::Layer::create());
  });

  Figures cpu, wall, swaps;
  for (int run = 0; run < runs; ++run) {
    d.replaceScene(HanoiScene::createScene());
    for (int i = 0; i < 10; ++i) d.frame(kFrame);  // pictures loaded and uploaded
    HanoiScene* s = runningHanoi();
    if (!s) return 1;
    // The smallest ring is taken and swept to and fro over the three towers.
    const eng::Vec2 start = s->ring(8)->getPosition();
    d.touchBeganAt(start);
    Figures runCpu;
    for (int f = 0; f < frames; ++f) {
      const float phase = static_cast<float>(f) / 120.0f * 6.2831853f;
      const eng::Vec2 at(W / 2 + W * 0.35f * std::sin(phase), H / 2 + H * 0.2f * std::cos(phase));
      const double c0 = threadCpuMs();
      const auto w0 = SteadyClock::now();
      d.touchMovedAt(at);
      d.frame(kFrame);
      const double c1 = threadCpuMs();
      const auto w1 = SteadyClock::now();
      if (window) {
        SDL_GL_SwapWindow(window);
        glFinish();  // the offscreen swap does not wait for the rasterizer
        swaps.add(std::chrono::duration<double, std::milli>(SteadyClock::now() - w1).count());
      }
      cpu.add(c1 - c0);
      runCpu.add(c1 - c0);
      wall.add(std::chrono::duration<double, std::milli>(w1 - w0).count());
    }
    d.touchMovedAt(start);
    d.touchEndedAt(start);  // back on its own tower: nothing moves
    std::printf("run %d: game-thread CPU median %.3f ms, p99 %.3f ms, moves %d\n", run + 1,
                runCpu.at(0.5), runCpu.at(0.99), s->board().moves());
  }
  std::printf("renderer: %s, %dx%d, 8 rings, one ring dragged\n",
              null ? "null" : "OpenGL ES (offscreen)", W, H);
  cpu.print("drag frame, game-thread CPU");
  wall.print("drag frame, wall time");
  if (!swaps.v.empty()) swaps.print("swap: the software rasterizer's share");
  d.reset();
  game::setHostBridge(nullptr);
  eng::setSettings(nullptr);
  std::error_code ec;
  fs::remove_all(data, ec);
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
