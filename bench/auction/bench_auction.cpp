// Figures for the auction and the reveal, drawn with the OpenGL ES renderer on
// SDL's offscreen driver (falls back to the null renderer when no GL context
// can be made), with a file-backed settings store in a temporary folder:
//   - time per frame while bidding with all six bidders out and two storages on
//     screen, and while the train moves (median, 99th percentile, max; ms),
//   - the longest frame of each storage change, the one that generates the next
//     storage and writes its record with its flushes (median and max over 12),
//   - the frame of each tap on the reveal's next button, and the frames between
//     taps (in which the next entry's pictures are read),
//   - peak memory (maximum resident set) over whole auctions and their reveals,
//     and the pictures still cached at the end of a reveal.
// The frame figures are the director's frame (game, engine and the GL calls);
// the swap, where the software rasterizer draws, is reported apart.
// Usage: bench_auction [--null] [--memory-store] [--runs N] [assets folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/kit/BenchKit.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/auction/AuctionState.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/ui/SceneKit.h"

using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60;
const bench::OffscreenGl* gGl = nullptr;
std::vector<double> gSwaps;  // every swap, ms

// One frame as the desktop host runs it: the director's frame (updates,
// actions, drawing submitted to GL), then the buffer swap, which is where the
// software rasterizer does its work. Returns the time of the frame itself.
double frameMs() {
  const auto start = SteadyClock::now();
  eng::Director::instance().frame(kFrame);
  const auto drawn = SteadyClock::now();
  if (gGl && *gGl) {
    gGl->present();
    gSwaps.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - drawn).count());
  }
  return std::chrono::duration<double, std::milli>(drawn - start).count();
}
void step() {
  frameMs();
}

// Figures lines, labels padded to one width.
struct Figures : bench::Samples {
  Figures() = default;
  explicit Figures(std::vector<double> samples) : Samples{std::move(samples)} {}
  void print(const char* what) const { Samples::print(what, 58); }
};

AuctionScene* runningAuction() {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s ? dynamic_cast<AuctionScene*>(s->getChildByTag(55)) : nullptr;
}
ItemsScene* runningReveal() {
  eng::Scene* s = eng::Director::instance().runningScene();
  return s ? dynamic_cast<ItemsScene*>(s->getChildByTag(66)) : nullptr;
}

// One auction: the player bids once on every storage (and so buys most of
// them); frames are timed while bidding with everyone out, while the train
// moves, and at each storage change; then the reveal, entry by entry.
void oneAuction(Figures& bidding, Figures& train, Figures& change, Figures& entry, Figures& after) {
  auto& d = eng::Director::instance();
  eng::settings().setInt("money", 5000);
  eng::settings().flush();
  d.replaceScene(AuctionScene::createScene());
  for (int i = 0; i < 60 && !runningAuction(); ++i) step();
  AuctionScene* a = runningAuction();
  if (!a) return;
  for (int storage = 1; storage <= bagazu; ++storage) {
    while (a->phase() != AuctionScene::Phase::Bidding) step();
    a->makeBet(nullptr);
    for (auto& b : a->bidders()) b->show();
    for (int i = 0; i < 20; ++i) step();
    for (int i = 0; i < 120; ++i) {
      biddingTime = 9000;  // keep the bidding going while it is timed
      opponentBit = false;
      bidding.add(frameMs());
    }
    biddingTime = 1;
    while (a->phase() != AuctionScene::Phase::TrainMoving &&
           a->phase() != AuctionScene::Phase::Leaving)
      step();
    if (a->phase() == AuctionScene::Phase::Leaving) break;
    // The train moves 2.2 s; at 2.3 s the next storage is generated.
    while (a->phase() == AuctionScene::Phase::TrainMoving) {
      const double ms = frameMs();
      // The frame that ends the change generates the next storage and opens its gate.
      if (a->phase() == AuctionScene::Phase::TrainMoving) {
        train.add(ms);
      } else {
        change.add(ms);
      }
    }
  }
  for (int i = 0; i < 120 && !runningReveal(); ++i) step();
  for (int i = 0; i < 60; ++i) step();
  ItemsScene* r = runningReveal();
  if (!r) return;
  while (r->isGateBusy()) step();
  while (!r->entries().empty()) {
    // The tap's own frame: the entry is built when "next" is handled, then drawn.
    const auto tap = SteadyClock::now();
    r->goNextItem(nullptr);
    const double handled =
        std::chrono::duration<double, std::milli>(SteadyClock::now() - tap).count();
    entry.add(handled + frameMs());
    for (int i = 0; i < 40; ++i) after.add(frameMs());
    while (r->isGateBusy()) step();
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool null = false, memoryStore = false;
  int runs = 4;
  std::string assets = CRATELOFT_ASSETS_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--null") {
      null = true;
    } else if (arg == "--memory-store") {
      memoryStore = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      assets = arg;
    }
  }
  const int W = 1280, H = 720;
  const bench::OffscreenGl gl = bench::openOffscreenGlOrNull(W, H, null);
  if (gl) gGl = &gl;
  bench::BenchGame session({"bench_auction", assets, null, memoryStore});
  const std::filesystem::path& data = session.dataDir();
  auto& d = eng::Director::instance();
  game::ui::registerScene(game::SceneId::Auction, &AuctionScene::createScene);
  game::ui::registerScene(game::SceneId::Reveal, &ItemsScene::createScene);
  bench::registerStandInMainMenu();
  d.runWithScene(eng::Scene::create());

  // --warm: every box and big-item picture loaded ahead, to see what the
  // storage change costs without decoding pictures.
  std::vector<eng::TexturePtr> warm;
  if (std::getenv("BENCH_AUCTION_WARM")) {
    char name[40];
    for (int i = 1; i <= 68; ++i) {
      std::snprintf(name, sizeof name, "boxes/box_%i.png", i);
      warm.push_back(d.renderer().texture(name));
    }
    for (int i = 1; i <= 105; ++i) {
      std::snprintf(name, sizeof name, "itemsBig/%i.png", i);
      warm.push_back(d.renderer().texture(name));
    }
  }
  const double before = bench::peakResidentMegabytes();
  Figures bidding, train, change, entry, after;
  for (int run = 0; run < runs; ++run) {
    oneAuction(bidding, train, change, entry, after);
    std::printf("after auction %d: peak %.1f MB\n", run + 1, bench::peakResidentMegabytes());
  }
  std::printf("renderer: %s, %dx%d, settings %s\n", null ? "null" : "OpenGL ES (offscreen)", W, H,
              memoryStore ? "in memory (flushes cost nothing)" : ("in " + data.string()).c_str());
  std::printf("flushes: %zu\n", eng::settings().flushCount());
  bidding.print("bidding, six bidders out, two storages on screen");
  train.print("train moving");
  change.print("storage change: next storage generated and written");
  entry.print("reveal: the frame of a tap on next (entry built, drawn)");
  after.print("reveal: the frames between taps (the next pictures read)");
  if (!gSwaps.empty()) Figures{gSwaps}.print("swap: the software rasterizer's share, every frame");
  std::printf("pictures cached at the end of the reveals: %zu\n",
              d.renderer().cachedTextureCount());
  std::printf("peak resident memory: %.1f MB (%.1f MB before the auctions)\n",
              bench::peakResidentMegabytes(), before);
  return 0;
}
