// Figures for the main menu and the specials collection, drawn through the
// OpenGL ES renderer on SDL's offscreen driver (the null renderer with --null,
// or when no GL context can be made), on the harness with a file-backed store:
//   - time per frame in the main menu with the wallet dialog open (median, 99th
//     percentile, max): wall time of the director's frame (scene update, layout,
//     draw calls) and the process's CPU time for the whole frame until the GPU
//     is done (with Mesa's software rasteriser that is CPU work too),
//   - peak memory (maximum resident set) after 600 frames in the main menu and
//     600 in the specials scene.
// Start-up to the first drawn frame is timed by bench/run.sh on the real program.
// Usage: bench_game [--null] [--frames N]
#include <GLES2/gl2.h>
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/GlRenderer.h"
#include "engine/testing/Harness.h"
#include "game/app/GameApplication.h"
#include "game/app/Scenes.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/specials/SpecialsScene.h"

namespace {

constexpr float kFrame = 1.0f / 60;
SDL_Window* gWindow = nullptr;

// One frame as a presenting host runs it: the director's frame, then the swap.
// On the offscreen driver the swap does not wait for the frame, and the driver
// keeps queueing frames without bound; waiting here keeps one frame in flight,
// as a display's swap would. Returns the wall time of the director's frame.
double runFrame() {
  const auto t0 = std::chrono::steady_clock::now();
  eng::Director::instance().frame(kFrame);
  const auto t1 = std::chrono::steady_clock::now();
  if (gWindow) {
    SDL_GL_SwapWindow(gWindow);
    glFinish();
  }
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void runFrames(int n) {
  for (int i = 0; i < n; ++i) runFrame();
}

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
  std::vector<double> v;
  double at(double p) const {
    if (v.empty()) return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[static_cast<size_t>(p * static_cast<double>(s.size() - 1) + 0.5)];
  }
  void print(const char* what) const {
    std::printf("  %-44s median %.3f  p99 %.3f  max %.3f ms  (%zu frames)\n", what, at(0.5),
                at(0.99), at(1.0), v.size());
  }
};

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  bool useGl = true;
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--null") == 0) {
      useGl = false;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(10, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_game [--null] [--frames N]\n");
      return 2;
    }
  }

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  const int width = 1280, height = 720;
  if (useGl) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
      SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
      window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
      if (window) context = SDL_GL_CreateContext(window);
      gWindow = context ? window : nullptr;
    }
    if (!context) {
      std::printf("no GL ES context (%s): the null renderer instead\n", SDL_GetError());
      useGl = false;
    }
  }

  double peak = 0;
  {
    eng::Harness::Options options;
    options.frameSize = eng::Size(width, height);
    eng::Harness h(options);
    game::setHostBridge(std::make_unique<game::RecordingBridge>());
    if (useGl) eng::Director::instance().setRenderer(std::make_unique<eng::GlRenderer>());
    std::printf("renderer: %s, %dx%d\n", useGl ? "GL ES 2 (offscreen)" : "null", width, height);

    game::GameApplication app;
    h.launch(app);
    auto* menu = dynamic_cast<HelloWorld*>(h.scene()->getChildByTag(11));
    if (!menu) {
      std::fprintf(stderr, "bench_game: the main menu did not start\n");
      return 1;
    }
    std::printf("  resident after launch %.1f MB\n", peakMegabytes());
    runFrames(30);  // warm-up: pictures and texts uploaded
    std::printf("  resident after 30 frames %.1f MB\n", peakMegabytes());
    menu->describeWalletCallback(nullptr);
    runFrames(30);

    Figures wall, cpu;
    for (int i = 0; i < frames; ++i) {
      const double cpu0 = processCpuMs();
      wall.v.push_back(runFrame());
      cpu.v.push_back(processCpuMs() - cpu0);
    }
    std::printf("main menu with the wallet dialog open:\n");
    wall.print("director frame, wall time");
    cpu.print("whole frame, process CPU (incl. rasteriser)");

    std::printf("  peak after the dialog frames %.1f MB\n", peakMegabytes());
    menu->closeLayer(nullptr);
    runFrames(frames);
    std::printf("  peak after %d more main-menu frames %.1f MB\n", frames, peakMegabytes());
    menu->openSpecials(nullptr);
    runFrames(frames);
    const bool inSpecials = h.scene()->getChildByTag(22) != nullptr;
    peak = peakMegabytes();
    std::printf("peak memory after %d frames in the main menu and %d in the specials scene%s:\n",
                frames * 2 + 60, frames, inSpecials ? "" : " (specials did not open!)");
    std::printf("  maximum resident set %.1f MB\n", peak);
    game::setHostBridge(nullptr);
  }
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
