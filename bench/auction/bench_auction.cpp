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
//     and the pictures still cached at the end of a reveal,
//   - with --memory-trace, where each auction's resident set is highest (which
//     part of it), and at each auction's end the resident set by mapping (heap,
//     anonymous, the driver's code) and the malloc heap's figures, also for
//     one frame of an empty scene before each auction (what stays when nothing
//     is shown).
// The frame figures are the director's frame (game, engine and the GL calls);
// the swap, where the software rasterizer draws, is reported apart.
// Usage: bench_auction [--null] [--memory-store] [--memory-trace] [--runs N] [assets folder];
// --help says more, and an unknown flag or a missing folder is refused.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlTextures.h"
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

// --memory-trace: the resident set after every frame, and the part of the
// auction where it was highest.
struct MemoryTrace {
  bool on = false;
  const char* phase = "";
  double highest = 0;
  std::string highestAt;
  int frame = 0;
  double peak = 0;  // the maximum resident set seen so far
};
MemoryTrace gTrace;

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void sampleResident() {
  if (!gTrace.on) return;
  ++gTrace.frame;
  const double mb = residentMegabytes();
  // The maximum resident set also catches what a frame takes and gives back
  // before it ends: say where it grew.
  const double peak = bench::peakResidentMegabytes();
  if (peak > gTrace.peak + 0.25) {
    std::printf("  peak %.1f MB (+%.1f) in frame %d (%s); resident after it %.1f MB\n", peak,
                peak - gTrace.peak, gTrace.frame, gTrace.phase, mb);
    gTrace.peak = peak;
  }
  if (mb > gTrace.highest) {
    gTrace.highest = mb;
    gTrace.highestAt = std::string(gTrace.phase) + ", frame " + std::to_string(gTrace.frame);
  }
}

// The distinct pictures sprites show in a tree, and their texels in MB (four
// bytes a texel; a picture kept smaller than it is stored counts what it keeps).
void collectPictures(eng::Node* node, std::map<std::string, double>& out) {
  if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && !sprite->picture().empty()) {
    const eng::TexturePtr t = eng::Director::instance().renderer().texture(sprite->picture());
    const auto* gl = dynamic_cast<const eng::GlTexture*>(t.get());
    out[sprite->picture()] = (gl ? gl->texelWidth() * double(gl->texelHeight())
                                 : t->width() * double(t->height())) *
                             4 / 1048576.0;
  }
  for (const auto& child : node->getChildren()) collectPictures(child.get(), out);
}

// The resident set by kind of mapping: the heap, anonymous mappings (big
// malloc blocks, thread arenas and stacks, the driver's own), and files by name.
void printMappings() {
  std::ifstream smaps("/proc/self/smaps");
  std::map<std::string, double> byKind;  // kB
  std::vector<std::pair<double, std::string>> anonymous;
  std::string line, kind, range;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find(':') > line.find(' ')) {
      std::istringstream in(line);
      std::string perms, offset, dev, inode, name;
      in >> range >> perms >> offset >> dev >> inode;
      std::getline(in, name);
      name.erase(0, name.find_first_not_of(' '));
      if (name.empty()) {
        kind = "anonymous";
      } else if (name[0] == '[') {
        kind = name;
      } else {
        kind = name.substr(name.rfind('/') + 1);
      }
      continue;
    }
    if (line.rfind("Rss:", 0) == 0) {
      const double kb = std::atof(line.c_str() + 4);
      byKind[kind] += kb;
      if (kind == "anonymous" && kb >= 1024) anonymous.emplace_back(kb, range);
    }
  }
  std::vector<std::pair<double, std::string>> sorted;
  double total = 0;
  for (auto& [k, kb] : byKind) {
    sorted.emplace_back(kb, k);
    total += kb;
  }
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("  resident %.1f MB:", total / 1024);
  for (size_t i = 0; i < sorted.size() && i < 8; ++i)
    std::printf("%s %s %.1f", i ? "," : "", sorted[i].second.c_str(), sorted[i].first / 1024);
  std::printf(" MB\n");
  std::sort(anonymous.rbegin(), anonymous.rend());
  std::printf("  anonymous mappings of 1 MB and more (%zu):", anonymous.size());
  for (size_t i = 0; i < anonymous.size() && i < 12; ++i)
    std::printf(" %.1f", anonymous[i].first / 1024);
  std::printf(" MB\n");
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  std::printf(
      "  malloc: heaps %.1f MB (in use %.1f, free %.1f, free at the top %.1f), mmapped %.1f MB "
      "in %zu blocks\n",
      m.arena / 1048576.0, m.uordblks / 1048576.0, m.fordblks / 1048576.0,
      m.keepcost / 1048576.0, m.hblkhd / 1048576.0, m.hblks);
#endif
}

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
  sampleResident();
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
  gTrace.phase = "entering the auction";
  if (gTrace.on) {
    // What stays when nothing is shown: an empty scene for one frame.
    d.replaceScene(eng::Scene::create());
    step();
    std::printf("  an empty scene: resident %.1f MB, %zu pictures cached\n", residentMegabytes(),
                d.renderer().cachedTextureCount());
    printMappings();
  }
  d.replaceScene(AuctionScene::createScene());
  if (gTrace.on) {
    std::map<std::string, double> shown;
    collectPictures(d.runningScene(), shown);
    double mb = 0;
    for (auto& [name, size] : shown) mb += size;
    std::printf(
        "  auction built: resident %.1f MB, %zu pictures cached, %zu being prepared, the scene "
        "shows %zu (%.1f MB of texels)\n",
        residentMegabytes(), d.renderer().cachedTextureCount(),
        d.renderer().picturesInPreparation(), shown.size(), mb);
    printMappings();
  }
  for (int i = 0; i < 60 && !runningAuction(); ++i) step();
  AuctionScene* a = runningAuction();
  if (!a) return;
  static const char* const kStorages[] = {"storage 1", "storage 2", "storage 3", "storage 4",
                                          "storage 5", "storage 6", "storage 7", "storage 8"};
  for (int storage = 1; storage <= bagazu; ++storage) {
    gTrace.phase = kStorages[std::min(storage, 8) - 1];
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
  gTrace.phase = "entering the reveal";
  for (int i = 0; i < 120 && !runningReveal(); ++i) step();
  for (int i = 0; i < 60; ++i) step();
  gTrace.phase = "reveal";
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
  const int status =
      bench::Args("bench_auction", "Frame times and memory of whole auctions and their reveals.")
          .onOff("--null", null, "draw with the null renderer instead of GL ES")
          .onOff("--memory-store", memoryStore, "keep the settings in memory, not in a file")
          .onOff("--memory-trace", gTrace.on, "where each auction's resident set is highest")
          .number("--runs", runs, 1, "auctions to play (default 4)")
          .folder(assets, "ASSETS", "the assets folder (default: this build's)")
          .read(argc, argv);
  if (status >= 0) return status;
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
  if (gTrace.on) {
    std::printf("before the auctions: resident %.1f MB\n", residentMegabytes());
    printMappings();
  }
  Figures bidding, train, change, entry, after;
  for (int run = 0; run < runs; ++run) {
    gTrace.highest = 0;
    oneAuction(bidding, train, change, entry, after);
    std::printf("after auction %d: peak %.1f MB\n", run + 1, bench::peakResidentMegabytes());
    if (gTrace.on) {
      std::printf("  highest resident set %.1f MB (%s); now %.1f MB, %zu pictures cached\n",
                  gTrace.highest, gTrace.highestAt.c_str(), residentMegabytes(),
                  d.renderer().cachedTextureCount());
      printMappings();
    }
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
