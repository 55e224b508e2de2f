// Figures for the blackjack table, drawn with the OpenGL ES renderer on SDL's
// offscreen driver (falls back to the null renderer when no GL context can be
// made), with a file-backed settings store in a temporary folder:
//   - game-thread CPU per frame while the cards are dealt, turned and laid out
//     (from the bet to the result, whole games with the player standing on
//     the deal) and while the cards are shuffled back,
//   - the longest frame of each entry to the table from the main menu: the
//     frame whose input builds the table (52 cards with their backs, the
//     chips, the labels), then every frame of the 0.5 s transition; the first
//     entry of the process (nothing cached) is reported apart from later ones.
// A frame's time is the director's frame (game, engine and the GL calls);
// the swap, where the software rasterizer draws, is reported apart.
// Usage: bench_blackjack [--null] [--games N] [--entries N] [assets folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/core/Director.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/GameApplication.h"
#include "game/app/Keys.h"
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/menu/HelloWorld.h"

using SteadyClock = std::chrono::steady_clock;
using Phase = blackJackScene::Phase;

namespace {

constexpr float kFrame = 1.0f / 60;
const bench::OffscreenGl* gGl = nullptr;
std::vector<double> gSwaps;  // every swap, ms
using bench::threadCpuMs;

struct Times {
  double cpu;   // game-thread CPU, ms
  double wall;  // ms
};

// One frame as the desktop host runs it: `input` (what the event pump
// delivers before the frame, e.g. a tap), the director's frame, then the swap.
Times frame(const std::function<void()>& input = {}) {
  const double cpu = threadCpuMs();
  const auto start = SteadyClock::now();
  if (input) input();
  eng::Director::instance().frame(kFrame);
  const auto drawn = SteadyClock::now();
  const Times t{threadCpuMs() - cpu,
                std::chrono::duration<double, std::milli>(drawn - start).count()};
  if (gGl && *gGl) {
    gGl->present();
    gSwaps.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - drawn).count());
  }
  return t;
}

// Figures lines, labels padded to one width.
struct Figures : bench::Samples {
  Figures() = default;
  explicit Figures(std::vector<double> samples) : Samples{std::move(samples)} {}
  void print(const char* what) const { Samples::print(what, 62); }
};

template <typename T>
T* running(int tag) {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s ? dynamic_cast<T*>(s->getChildByTag(tag)) : nullptr;
}

// Main menu -> table: the frame of the tap and every frame of the transition;
// returns the longest of them, in wall time and in game-thread CPU.
Times enterTable(Figures& cpu) {
  for (int i = 0; i < 600 && !running<HelloWorld>(11); ++i) frame();
  HelloWorld* menu = running<HelloWorld>(11);
  if (!menu) return {0, 0};
  for (int i = 0; i < 10; ++i) frame();
  Times longest = frame([menu] { menu->enterBlackJack(nullptr); });
  cpu.add(longest.cpu);
  while (eng::Director::instance().isInTransition()) {
    const Times t = frame();
    cpu.add(t.cpu);
    longest = {std::max(longest.cpu, t.cpu), std::max(longest.wall, t.wall)};
  }
  return longest;
}

// Games with the player standing when the deal ends: frames from the bet to
// the result (dealing, the hole card, the dealer's draws) and of the shuffle.
void playGames(int games, Figures& dealing, Figures& shuffling) {
  blackJackScene* table = running<blackJackScene>(44);
  if (!table) return;
  for (int g = 0; g < games; ++g) {
    while (table->phase() != Phase::Betting) frame();
    table->bet1(nullptr);
    while (table->phase() != Phase::Result) {
      if (table->phase() == Phase::PlayerTurn) table->foldPlayerCard(nullptr);
      dealing.add(frame().cpu);
    }
    while (table->phase() != Phase::Shuffling) frame();
    while (table->phase() == Phase::Shuffling) shuffling.add(frame().cpu);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool null = false;
  int games = 8, entries = 6;
  std::string assets = CRATELOFT_ASSETS_DIR;
  const int status =
      bench::Args("bench_blackjack", "Frame times of blackjack games and of entering the table.")
          .onOff("--null", null, "draw with the null renderer instead of GL ES")
          .number("--games", games, 1, "games to play (default 8)")
          .number("--entries", entries, 2, "entries to the table from the main menu (default 6)")
          .folder(assets, "ASSETS", "the assets folder (default: this build's)")
          .read(argc, argv);
  if (status >= 0) return status;
  const int W = 1280, H = 720;
  const bench::OffscreenGl gl = bench::openOffscreenGlOrNull(W, H, null);
  if (gl) gGl = &gl;
  bench::BenchGame session({"bench_blackjack", assets, null});
  const std::filesystem::path& data = session.dataDir();
  eng::settings().setInt(game::settingKeys::kMoney, 100000);
  eng::settings().flush();

  auto& d = eng::Director::instance();
  game::registerScenes();
  d.runWithScene(HelloWorld::createScene());

  Figures firstEntry, laterEntries, firstEntryCpu, laterEntriesCpu, entryCpu, dealing, shuffling;
  for (int e = 0; e < entries; ++e) {
    const Times longest = enterTable(entryCpu);
    (e == 0 ? firstEntry : laterEntries).add(longest.wall);
    (e == 0 ? firstEntryCpu : laterEntriesCpu).add(longest.cpu);
    playGames(e == 0 ? games : 1, dealing, shuffling);
    if (blackJackScene* table = running<blackJackScene>(44)) table->goBack(nullptr);
  }

  std::printf("renderer: %s, %dx%d, settings in %s\n", null ? "null" : "OpenGL ES (offscreen)", W,
              H, data.string().c_str());
  dealing.print("game-thread CPU per frame, cards dealt, turned, laid out");
  shuffling.print("game-thread CPU per frame, cards shuffled back");
  entryCpu.print("game-thread CPU per frame, entering (tap + transition)");
  firstEntry.print("longest frame entering the table, first entry (cold), wall");
  firstEntryCpu.print("  the same, game-thread CPU");
  laterEntries.print("longest frame entering the table, later entries, wall");
  laterEntriesCpu.print("  the same, game-thread CPU");
  if (!gSwaps.empty()) Figures{gSwaps}.print("swap: the software rasterizer's share, every frame");
  return 0;
}
