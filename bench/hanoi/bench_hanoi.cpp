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
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/scenes/hanoi/HanoiScene.h"
#include "game/ui/SceneKit.h"

using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60;

using bench::threadCpuMs;

// Figures lines, labels padded to one width.
struct Figures : bench::Samples {
  void print(const char* what) const { Samples::print(what, 46); }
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
  const int status =
      bench::Args("bench_hanoi", "Frame times of the Tower of Hanoi while rings are dragged.")
          .onOff("--null", null, "draw with the null renderer instead of GL ES")
          .number("--runs", runs, 1, "runs (default 5)")
          .number("--frames", frames, 10, "frames a run (default 600)")
          .folder(assets, "ASSETS", "the assets folder (default: this build's)")
          .read(argc, argv);
  if (status >= 0) return status;
  const int W = 1280, H = 720;
  const bench::OffscreenGl gl = bench::openOffscreenGlOrNull(W, H, null);
  bench::GameSetUp setUp{"bench_hanoi", assets, null};
  setUp.firstRunTime = 0;
  bench::BenchGame session(setUp);
  eng::settings().setInt(game::settingKeys::kRingsOfHanoi, 8);
  eng::settings().flush();

  auto& d = eng::Director::instance();
  game::ui::registerScene(game::SceneId::Hanoi, &HanoiScene::createScene);
  bench::registerStandInMainMenu();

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
      if (gl) {
        gl.present();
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
  return 0;
}
