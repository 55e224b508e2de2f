// Figures for the main menu and the specials collection, drawn through the
// OpenGL ES renderer on SDL's offscreen driver (the null renderer with --null,
// or when no GL context can be made), on the harness with a file-backed store:
//   - time per frame in the main menu with the wallet dialog open (median, 99th
//     percentile, max): wall time of the director's frame (scene update, layout,
//     draw calls) and the process's CPU time for the whole frame until the GPU
//     is done (with Mesa's software rasteriser that is CPU work too),
//   - time per frame in the specials scene with the key focus hidden and shown
//   - peak memory (maximum resident set) after 600 frames in the main menu and
//     600 in the specials scene.
// Start-up to the first drawn frame is timed by bench/run.sh on the real program.
// Usage: bench_game [--null] [--frames N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/render/GlRenderer.h"
#include "engine/testing/Harness.h"
#include "game/GameApplication.h"
#include "game/app/Scenes.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/specials/SpecialsScene.h"

namespace {

constexpr float kFrame = 1.0f / 60;
const bench::OffscreenGl* gGl = nullptr;

// One frame as a presenting host runs it: the director's frame, then the swap.
// On the offscreen driver the swap does not wait for the frame, and the driver
// keeps queueing frames without bound; waiting here keeps one frame in flight,
// as a display's swap would. Returns the wall time of the director's frame.
double runFrame() {
  const auto t0 = std::chrono::steady_clock::now();
  eng::Director::instance().frame(kFrame);
  const auto t1 = std::chrono::steady_clock::now();
  if (gGl) gGl->present();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void runFrames(int n) {
  for (int i = 0; i < n; ++i) runFrame();
}

double processCpuMs() {
  return bench::clockMs(CLOCK_PROCESS_CPUTIME_ID);
}

// Figures lines: labels indented and padded to one width, numbers as they come.
struct Figures : bench::Samples {
  void print(const char* what) const {
    Samples::print(("  " + std::string(what)).c_str(), 46, {0, "frames"});
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool null = false;
  int frames = 600;
  const int status =
      bench::Args("bench_game",
                  "Frame times and memory of the main menu and the specials collection.")
          .onOff("--null", null, "draw with the null renderer instead of GL ES")
          .number("--frames", frames, 10, "frames to time (default 600)")
          .read(argc, argv);
  if (status >= 0) return status;

  const int width = 1280, height = 720;
  const bench::OffscreenGl gl = bench::openOffscreenGlOrNull(width, height, null, "GL ES context");
  if (gl) gGl = &gl;
  const bool useGl = !null;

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
    std::printf("  resident after launch %.1f MB\n", bench::peakResidentMegabytes());
    runFrames(30);  // warm-up: pictures and texts uploaded
    std::printf("  resident after 30 frames %.1f MB\n", bench::peakResidentMegabytes());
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

    std::printf("  peak after the dialog frames %.1f MB\n", bench::peakResidentMegabytes());
    menu->closeLayer(nullptr);
    runFrames(frames);
    std::printf("  peak after %d more main-menu frames %.1f MB\n", frames,
                bench::peakResidentMegabytes());
    menu->openSpecials(nullptr);
    runFrames(frames);
    const bool inSpecials = h.scene()->getChildByTag(22) != nullptr;
    peak = bench::peakResidentMegabytes();
    std::printf("peak memory after %d frames in the main menu and %d in the specials scene%s:\n",
                frames * 2 + 60, frames, inSpecials ? "" : " (specials did not open!)");
    std::printf("  maximum resident set %.1f MB\n", peak);

    // The key focus shown: the director follows the screen every frame.
    Figures hidden, shown;
    for (int i = 0; i < frames; ++i) hidden.v.push_back(runFrame());
    h.pressKey(eng::keys::kDown);
    for (int i = 0; i < frames; ++i) shown.v.push_back(runFrame());
    h.moveMouse();
    std::printf("specials scene, the key focus hidden and shown:\n");
    hidden.print("director frame, focus hidden");
    shown.print("director frame, focus shown");
    game::setHostBridge(nullptr);
  }
  return 0;
}
