// What the game costs while little or nothing on screen changes, against the
// floor: the desktop program's own loop (headless, paced at 60 Hz in real
// time) on the idle main menu, or in an auction with the player bidding once a
// second, while the bare-context floor clears and presents at 60 Hz in a
// process of its own over the same time. Both print their process CPU a
// second; the ratio is the game's to the floor's.
//
//   bench_idle [--bidding [--watching]] [--seconds N] [--width W --height H]
//              [--every-frame] [--whole-frames] [--put-back]
//
// --every-frame draws and presents every frame, as the program did before it
// skipped frames that changed nothing. --whole-frames draws every frame whole,
// as the renderer did before it drew only where a frame changed. --watching
// leaves the bidding to the others: the bid button stays up and pulses.
// --put-back keeps the last picture in a texture and puts it back before each
// frame's changes, as on a window whose swap leaves the back buffer undefined
// (the offscreen driver's pbuffer keeps it).
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GlRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/ApplicationFactory.h"
#include "game/app/Keys.h"
#include "game/app/Scenes.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "hosts/desktop/DesktopHost.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using game::SceneId;

template <typename T>
T* layerOf(SceneId scene) {
  auto& d = eng::Director::instance();
  eng::Scene* s = d.runningScene();
  if (!s || d.isInTransition()) return nullptr;
  return dynamic_cast<T*>(s->getChildByTag(game::layerTag(scene)));
}

// The floor in a process of its own, its output read through a pipe.
struct Floor {
  pid_t pid = -1;
  int out = -1;

  bool start(const std::string& program, int seconds, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string frames = std::to_string(seconds * 60);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> args{program, "--frames", frames, "--hz", "60", "--size", size};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out = fds[0];
    if (failed != 0) {
      pid = -1;
      close(out);
      out = -1;
    }
    return failed == 0;
  }
  // Its CPU a second, once it has ended; negative when it gave none.
  double finish() {
    if (pid < 0) return -1;
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto at = text.find("process CPU a second: ");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 22);
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool bidding = false, watching = false, everyFrame = false, wholeFrames = false;
  bool putBack = false;
  int seconds = 20, width = 1280, height = 720;
  std::string floorProgram = CRATELOFT_FLOOR;
  const int status =
      bench::Args("bench_idle", "The idle main menu, or bidding, against the floor at 60 Hz.")
          .onOff("--bidding", bidding, "in an auction, bidding once a second")
          .onOff("--watching", watching,
                 "with --bidding: the player never bids, so the bid button pulses throughout")
          .onOff("--every-frame", everyFrame, "draw and present every frame")
          .onOff("--whole-frames", wholeFrames, "draw every frame whole, not where it changed")
          .onOff("--put-back", putBack,
                 "keep the last picture in a texture and put it back each frame, as on a window "
                 "whose swap loses it")
          .number("--seconds", seconds, 1, "seconds measured (default 20)")
          .number("--width", width, 16, "window width (default 1280)")
          .number("--height", height, 16, "window height (default 720)")
          .text("--floor", floorProgram, "PROGRAM", "the bare-context floor")
          .read(argc, argv);
  if (status >= 0) return status;

  const fs::path data = fs::temp_directory_path() / ("bench_idle_" + std::to_string(getpid()));
  std::error_code ec;
  fs::create_directories(data, ec);
  const time_t now = time(nullptr);
  {
    // A played game with money for every storage; on the menu an auction
    // just over, so that its countdown counts (which locks the auction).
    eng::SettingsStore store(data / "settings");
    game::settingKeys::writeFirstRunDefaultsIfFresh(store, now);
    store.setInt(game::settingKeys::kMoney, 60000);
    if (!bidding) {
      store.setInt(game::settingKeys::kLastAuction, int32_t(now));
      tm local{};
      localtime_r(&now, &local);
      store.setInt(game::settingKeys::kLastAuctionDay, local.tm_yday);
    }
    store.flush();
  }

  desktop::Options options;
  options.headless = true;
  options.width = width;
  options.height = height;
  options.sizeGiven = true;
  options.dataDir = data.string();
  desktop::Host host(options, [] { return game::makeApplication(); });
  if (const int code = host.start(); code != 0) return code;
  auto& director = eng::Director::instance();
  director.setSkipUnchangedFrames(!everyFrame);
  auto* gl = dynamic_cast<eng::GlRenderer*>(&director.renderer());
  if (gl && wholeFrames) gl->setPartialFrames(false);
  if (gl && putBack) gl->setBackBufferKept(false);
  std::vector<double> redrawn;  // pixels a drawn frame redrew, measured frames
  long inParts = 0;

  Floor floor;
  bool measuring = false, askedForAuction = false;
  double lastCpu = 0, lastWall = 0, cpuSum = 0, wallSum = 0, settleUntil = 0;
  uint64_t drawnAtStart = 0;
  long measuredFrames = 0, sinceBid = 0;
  host.setBeforeFrame([&] {
    const double cpu = bench::clockMs(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = bench::clockMs(CLOCK_MONOTONIC);
    if (measuring && gl && director.frameDrawn()) {
      const eng::GlRenderer::Damage d = gl->lastDamage();
      redrawn.push_back(double(d.pixels));
      inParts += d.whole ? 0 : 1;
    }
    if (measuring) {
      cpuSum += cpu - lastCpu;
      wallSum += wall - lastWall;
      ++measuredFrames;
    }
    lastCpu = cpu;
    lastWall = wall;
    bool wanted = false;
    if (!bidding) {
      // Two seconds to settle after the launch, then the idle menu.
      if (settleUntil == 0) settleUntil = wall + 2000;
      wanted = layerOf<HelloWorld>(SceneId::MainMenu) && wall >= settleUntil;
    } else {
      if (auto* menu = layerOf<HelloWorld>(SceneId::MainMenu); menu && !askedForAuction) {
        askedForAuction = true;
        menu->enterAuction(nullptr);
      }
      auto* auction = layerOf<AuctionScene>(SceneId::Auction);
      wanted = auction && auction->phase() == AuctionScene::Phase::Bidding;
      if (wanted && !watching && ++sinceBid >= 60) {
        eng::MenuItem* bet = auction->betButton();
        if (bet && bet->isVisibleOnScreen() && bet->isEnabled()) {
          const eng::Rect box = bet->getWorldBoundingBox();
          const eng::Vec2 centre{box.midX(), box.midY()};
          director.touchBeganAt(centre);
          director.touchEndedAt(centre);
          sinceBid = 0;
        }
      }
    }
    if (wanted && !measuring && floor.pid < 0) {
      if (!floor.start(floorProgram, seconds, width, height))
        std::fprintf(stderr, "bench_idle: cannot start the floor %s\n", floorProgram.c_str());
      drawnAtStart = director.framesDrawn();
    }
    measuring = wanted;
    if (wallSum >= seconds * 1000.0) director.end();
  });
  host.loop();

  const double floorCpu = floor.finish();
  const double gameCpu = wallSum > 0 ? cpuSum / (wallSum / 1000) : 0;
  std::printf("%s, %dx%d, %s: %.1f s measured, %ld frames, %llu drawn\n",
              bidding ? "bidding" : "idle main menu", width, height,
              everyFrame ? "every frame drawn" : "unchanged frames skipped", wallSum / 1000,
              measuredFrames,
              static_cast<unsigned long long>(director.framesDrawn() - drawnAtStart));
  std::sort(redrawn.begin(), redrawn.end());
  std::printf(
      "drawn in parts: %ld of %zu drawn frames; pixels redrawn a drawn frame, median %.0f "
      "(%.1f %% of the window), kept picture %.1f MB\n",
      inParts, redrawn.size(), redrawn.empty() ? 0.0 : redrawn[redrawn.size() / 2],
      redrawn.empty() ? 0.0 : 100.0 * redrawn[redrawn.size() / 2] / (double(width) * height),
      gl ? double(gl->keptFrameBytes()) / 1e6 : 0.0);
  std::printf("process CPU a second: game %.2f ms, floor %.2f ms, ratio %.3f\n", gameCpu, floorCpu,
              floorCpu > 0 ? gameCpu / floorCpu : 0.0);
  fs::remove_all(data, ec);
  return host.end(floorCpu > 0 && wallSum > 0 ? 0 : 1);
}
