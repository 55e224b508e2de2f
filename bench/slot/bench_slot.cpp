// Figures for the slot machine, drawn with the OpenGL ES renderer on SDL's
// offscreen driver (the null renderer with --null or when no GL context can be
// made), with a file-backed settings store in a temporary folder:
//   - game-thread CPU time of the director's frame while all three reels spin
//     (median, 99th percentile, max; ms), and the same frame's wall time,
//   - the frame of entering the machine: the scene built (36 reel cells and
//     their symbols, the cabinet, the menus) and its first frame drawn, then
//     the longest frame of the transition (median and max over the entries),
//   - the machine's return per 1$ staked, from the reels alone (no scene) on
//     the system's random source at 1280x720 and 2048x1536, 60 frames a
//     second: from the measured stop shares and forced-win rate, and as
//     paid out, over batches of spins (median, range, spread).
// Usage: bench_slot [--null] [--spins N] [--batches N] [assets folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/core/Director.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/store/SettingsStore.h"
#include "game/scenes/casino/SlotMachineScene.h"
#include "game/ui/SceneKit.h"
#include "tests/slot/SpinStats.h"

using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60;
const bench::OffscreenGl* gGl = nullptr;
using bench::threadCpuMs;

struct Timing {
  double cpu, wall;
};

// One frame as the desktop host runs it: the director's frame, then the swap
// and a wait for the rasterizer (the offscreen driver's swap does not wait).
// Returns the director's frame alone.
Timing frame() {
  const double cpu0 = threadCpuMs();
  const auto start = SteadyClock::now();
  eng::Director::instance().frame(kFrame);
  const auto drawn = SteadyClock::now();
  const double cpu1 = threadCpuMs();
  if (gGl) gGl->present();
  return {cpu1 - cpu0, std::chrono::duration<double, std::milli>(drawn - start).count()};
}

// Figures lines, labels padded to one width.
struct Figures : bench::Samples {
  void print(const char* what) const { Samples::print(what, 58); }
};

slotMachineScene* runningSlot() {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s ? dynamic_cast<slotMachineScene*>(s->getChildByTag(33)) : nullptr;
}

// Enters the machine from a stand-in main menu: the entry's own frame (scene
// built, first frame drawn) and the longest frame of the 0.5 s transition.
void enter(Figures& entry, Figures& transition) {
  auto& d = eng::Director::instance();
  d.replaceScene(game::ui::createScene(game::SceneId::MainMenu));
  for (int i = 0; i < 5; ++i) frame();
  const auto start = SteadyClock::now();
  game::ui::switchScene(game::SceneId::MainMenu, game::SceneId::SlotMachine);
  const double built =
      std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
  entry.add(built + frame().wall);
  double longest = 0;
  for (int i = 0; i < 40 && d.isInTransition(); ++i) longest = std::max(longest, frame().wall);
  transition.add(longest);
}

// Spins until the balance runs low; frames are timed while all three reels spin.
void spinAndTime(int spins, Figures& cpu, Figures& wall, Figures& draws) {
  for (int i = 0; i < spins; ++i) {
    slotMachineScene* s = runningSlot();
    if (!s) return;
    pinigu2 = std::max(pinigu2, 100);
    s->spin(nullptr);
    for (int f = 0; f < 600 && s->phase() != slotMachineScene::Phase::Spinning; ++f) frame();
    while (s->phase() == slotMachineScene::Phase::Spinning) {
      const bool allSpin = s->reels().reel(1).timeLeft > 0;
      const Timing t = frame();
      if (allSpin) {
        cpu.add(t.cpu);
        wall.add(t.wall);
        draws.add(eng::Director::instance().lastFrameStats().drawCalls);
      }
    }
    for (int f = 0; f < 600 && s->phase() != slotMachineScene::Phase::Idle; ++f) frame();
  }
}

void returnFigures(float h, int batches, int spins) {
  Figures fromShares, paid, boundary, armed;
  slot_stats::Tally all;
  for (int b = 0; b < batches; ++b) {
    const slot_stats::Tally t = slot_stats::playSpins(280.0f * h / 1536.0f, h, spins);
    all.add(t);
    const slot_stats::Shares shares = t.shares();
    fromShares.add(slot_stats::returnFromShares(shares, t.armRate()));
    paid.add(t.paidPerSpin());
    for (const auto& reel : shares) boundary.add(reel[0]);
    armed.add(t.armRate());
  }
  std::printf("return at height %.0f, %d batches of %d spins:\n", h, batches, spins);
  std::printf(
      "  from the measured shares and forced-win rate: median %.4f, range %.4f-%.4f, sd %.4f\n",
      fromShares.at(0.5), fromShares.min(), fromShares.max(), fromShares.spread());
  std::printf(
      "  paid out per 1$ staked:                       median %.4f, range %.4f-%.4f, sd %.4f\n",
      paid.at(0.5), paid.min(), paid.max(), paid.spread());
  std::printf(
      "  boundary share per reel: median %.4f, range %.4f-%.4f; forced win armed %.4f "
      "(%.4f-%.4f)\n",
      boundary.at(0.5), boundary.min(), boundary.max(), armed.at(0.5), armed.min(), armed.max());
  std::printf(
      "  all %lld spins together: from the shares %.4f, paid out %.4f (forced win armed %.4f)\n",
      static_cast<long long>(all.spins), slot_stats::returnFromShares(all.shares(), all.armRate()),
      all.paidPerSpin(), all.armRate());
  std::printf("  worked out from shares 1/2 and 1/24, one forced win in 40: %.4f\n",
              63377.0 / 61440.0);
}

}  // namespace

int main(int argc, char** argv) {
  bool null = false;
  int spins = 30000, batches = 10;
  std::string assets = CRATELOFT_ASSETS_DIR;
  const int status =
      bench::Args("bench_slot", "The slot machine's return over many spins, and its frame times.")
          .onOff("--null", null, "draw with the null renderer instead of GL ES")
          .number("--spins", spins, 1, "spins a batch (default 30000)")
          .number("--batches", batches, 1, "batches (default 10)")
          .folder(assets, "ASSETS", "the assets folder (default: this build's)")
          .read(argc, argv);
  if (status >= 0) return status;
  const int W = 1280, H = 720;
  const bench::OffscreenGl gl = bench::openOffscreenGlOrNull(W, H, null);
  if (gl) gGl = &gl;
  bench::BenchGame session({"bench_slot", assets, null});
  const std::filesystem::path& data = session.dataDir();
  eng::settings().setInt("money", 900);
  eng::settings().flush();

  auto& d = eng::Director::instance();
  game::ui::registerScene(game::SceneId::SlotMachine, &slotMachineScene::createScene);
  bench::registerStandInMainMenu();
  d.runWithScene(eng::Scene::create());

  Figures entry, transition, cpu, wall, draws;
  for (int visit = 0; visit < 8; ++visit) {
    enter(entry, transition);
    spinAndTime(visit == 0 ? 6 : 2, cpu, wall, draws);
  }
  std::printf("renderer: %s, %dx%d, settings in %s\n", null ? "null" : "OpenGL ES (offscreen)", W,
              H, data.string().c_str());
  cpu.print("all three reels spinning: director frame, thread CPU");
  wall.print("all three reels spinning: director frame, wall");
  std::printf("%-58s median %.0f, max %.0f\n", "all three reels spinning: draw calls",
              draws.at(0.5), draws.max());
  entry.print("entering: scene built and its first frame drawn");
  transition.print("entering: longest frame of the transition");
  d.reset();

  eng::setRandomSource(nullptr);  // the system's draws
  for (float h : {720.0f, 1536.0f}) returnFigures(h, batches, spins);
  return 0;
}
