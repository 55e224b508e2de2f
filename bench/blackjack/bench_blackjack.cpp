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
#include <GLES2/gl2.h>
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/app/GameApplication.h"
#include "game/app/Keys.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/menu/HelloWorld.h"

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using Phase = blackJackScene::Phase;

namespace {

constexpr float kFrame = 1.0f / 60;
SDL_Window* gWindow = nullptr;
std::vector<double> gSwaps;  // every swap, ms

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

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
  if (gWindow) {
    SDL_GL_SwapWindow(gWindow);
    glFinish();  // the offscreen swap does not wait for llvmpipe; without this it queues frames
    gSwaps.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - drawn).count());
  }
  return t;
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
    std::printf("%-62s median %6.3f  p99 %6.3f  max %6.3f ms  (%zu)\n", what, at(0.5), at(0.99),
                max(), v.size());
  }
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
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--null") {
      null = true;
    } else if (arg == "--games" && i + 1 < argc) {
      games = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--entries" && i + 1 < argc) {
      entries = std::max(2, std::atoi(argv[++i]));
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
      gWindow = window;
    }
  }
  const fs::path data = fs::temp_directory_path() / ("bench_blackjack_" + std::to_string(getpid()));
  fs::create_directories(data);
  eng::setAssetsRoot(assets);
  eng::setLanguageOverride("en");
  eng::setSettings(std::make_unique<eng::SettingsStore>(data / "settings"));
  game::keys::writeFirstRunDefaultsIfFresh(eng::settings(), eng::clock().nowSeconds());
  eng::settings().setInt(game::keys::kMoney, 100000);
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
