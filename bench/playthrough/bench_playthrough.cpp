// A player's session through every scene, drawn through GL ES 2 on SDL's
// offscreen driver at 1280x720, with the settings file on disk: the main menu,
// the specials collection and back, the casino's games and the Tower of Hanoi
// when they are in the game (entered through their own buttons), an auction of
// four storages in which the player bids until every storage is theirs, and
// its reveal entry by entry, back to the main menu.
//
// Every frame is run as a presenting host runs it: the taps of that frame,
// the director's frame, the swap and the wait until the rasteriser is done.
// The game thread's frame is the taps and the director's frame (updates,
// scene switches, uploads, the draw calls): a frame is over budget when that
// takes longer than 16.7 ms of wall time. The swap and the wait, where Mesa's
// software rasteriser fills the pixels a phone's GPU would, are reported apart.
// Printed: the game thread's CPU and wall time per frame (median, p99, max),
// the whole frame's wall time with the rasteriser, the process CPU per frame
// while bidding, peak memory, the frames whose game-thread CPU time alone is
// over 16.7 ms (on a shared machine a frame's wall time also holds the time
// other programs had its core), the frames each scene switch held for its
// pictures, and last:
//   frames over 16.7 ms: N of M
//
// Usage: bench_playthrough [--busy-disk] [--data-dir DIR]
//   --busy-disk  a second thread writes and syncs a file in the data folder
//                for the whole session, as another program's disk traffic
//   --data-dir   where the settings file goes (default: a new folder in /tmp)
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/kit/Args.h"
#include "bench/kit/BenchKit.h"
#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Fonts.h"
#include "engine/render/GlRenderer.h"
#include "engine/store/SettingsStore.h"
#include "engine/testing/Harness.h"
#include "game/GameApplication.h"
#include "game/app/Keys.h"
#include "game/app/Scenes.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/auction/AuctionState.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/ui/SceneKit.h"

namespace fs = std::filesystem;
using game::SceneId;

namespace {

constexpr double kBudgetMs = 1000.0 / 60;

using bench::clockMs;
using bench::peakResidentMegabytes;

// Figures lines, labels padded to one width.
struct Figures : bench::Samples {
  void print(const char* what) const { Samples::print(what, 46, {6, "frames"}); }
};

// Another program's disk traffic: 4 MB written and synced, over and over.
class BusyDisk {
 public:
  explicit BusyDisk(const fs::path& folder) : file_(folder / "busy-disk") {
    worker_ = std::thread([this] {
      std::vector<char> block(4 << 20, 'x');
      while (!stop_) {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return;
        if (::write(fd, block.data(), block.size()) < 0) stop_ = true;
        ::fsync(fd);
        ::close(fd);
      }
    });
  }
  ~BusyDisk() {
    stop_ = true;
    worker_.join();
    std::error_code ec;
    fs::remove(file_, ec);
  }

 private:
  fs::path file_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

class Session {
 public:
  Session(eng::Harness& h, const bench::OffscreenGl& gl) : h_(h), gl_(gl) {}

  // One frame: `input` (taps of this frame), the director's frame, the swap
  // and the wait for the rasteriser.
  void frame(const std::function<void()>& input = {}) {
    const double wall0 = clockMs(CLOCK_MONOTONIC), cpu0 = clockMs(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    if (input) input();
    h_.step(1);
    const double wall = clockMs(CLOCK_MONOTONIC) - wall0;
    const double cpu = clockMs(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    cpu_.v.push_back(cpu);
    gl_.present();
    const double whole = clockMs(CLOCK_MONOTONIC) - wall0;
    wall_.v.push_back(wall);
    whole_.v.push_back(whole);
    if (whole > kBudgetMs) ++wholeOver_;
    if (bidding_) processBidding_.v.push_back(clockMs(CLOCK_PROCESS_CPUTIME_ID) - process0);
    if (wall > kBudgetMs) {
      ++over_;
      note(overAt_, wall, cpu);
    }
    // A switch waiting for its pictures holds for up to two seconds of frame
    // time, which a paced game's frames pass in real time: here too its
    // frames come a display's interval apart, so that the wait lasts as long
    // as a player's and the decoders have the cores meanwhile (run as fast
    // as they go, the frames of two seconds passed in a few milliseconds and
    // the switch's frame decoded the rest itself).
    if (eng::Director::instance().isHoldingForPictures()) {
      note(heldAt_, 0, 0);
      const double rest = kBudgetMs - (clockMs(CLOCK_MONOTONIC) - wall0);
      if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(rest));
    }
    // On a shared machine a frame's wall time also holds the time other
    // programs had the core; its own CPU time does not.
    if (cpu > kBudgetMs) {
      ++overCpu_;
      note(overCpuAt_, cpu, cpu);
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames until `done` (at most `seconds` of game time); false on time-out.
  bool until(const std::function<bool()>& done, double seconds = 30) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  bool tap(eng::Node* node) {
    bool delivered = false;
    frame([&] { delivered = h_.tap(node); });
    return delivered;
  }
  void back() {
    frame([&] { h_.pressBack(); });
  }
  void at(const std::string& where) { where_ = where; }
  struct Over {
    std::string where;
    int frames;
    double longest;
    double cpuOfLongest;  // the game thread's CPU time in the longest
  };
  void note(std::vector<Over>& at, double ms, double cpu) {
    auto it = std::find_if(at.begin(), at.end(), [&](const Over& o) { return o.where == where_; });
    if (it == at.end()) it = at.insert(it, {where_, 0, 0, 0});
    ++it->frames;
    if (ms > it->longest) {
      it->longest = ms;
      it->cpuOfLongest = cpu;
    }
  }

  template <typename T>
  T* layer(SceneId scene) const {
    eng::Scene* s = h_.scene();
    return s ? dynamic_cast<T*>(s->getChildByTag(game::layerTag(scene))) : nullptr;
  }
  bool on(SceneId scene) const {
    eng::Scene* s = h_.scene();
    return s && s->getChildByTag(game::layerTag(scene)) &&
           !eng::Director::instance().isInTransition();
  }
  bool backToMenu() {
    return until([&] { return on(SceneId::MainMenu); });
  }

  eng::Harness& h_;
  const bench::OffscreenGl& gl_;
  Figures wall_, cpu_, whole_, processBidding_;
  int wholeOver_ = 0;  // frames over budget with the rasteriser's share
  bool bidding_ = false;
  int over_ = 0, overCpu_ = 0;
  std::vector<Over> overAt_;     // frames over budget by the step of the session
  std::vector<Over> overCpuAt_;  // frames whose game-thread CPU is over budget
  std::vector<Over> heldAt_;     // frames a switch held for its pictures
  std::string where_ = "launch";
};

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A shown menu item under `root` whose picture or text names `what`.
eng::Node* itemNamed(eng::Harness& h, eng::Node* root, const std::string& what) {
  for (eng::Node* n : h.findAll([](eng::Node* n) { return dynamic_cast<eng::MenuItem*>(n); })) {
    if (!h.isShown(n)) continue;
    bool under = false;
    for (eng::Node* p = n; p && !under; p = p->getParent()) under = p == root;
    if (!under) continue;
    std::string name = lower(n->displayedText());
    if (auto* sprite = dynamic_cast<eng::MenuItemSprite*>(n))
      if (sprite->normalImage()) name += " " + lower(sprite->normalImage()->picture());
    if (name.find(what) != std::string::npos) return n;
  }
  return nullptr;
}

// A casino game through the chooser of "enter casino", half a minute at its
// table, and back with the back key.
void visitCasinoGame(Session& s, SceneId game, const char* picture) {
  if (!game::ui::isSceneRegistered(game)) return;
  auto* menu = s.layer<HelloWorld>(SceneId::MainMenu);
  if (!menu) return;
  s.at(picture);
  s.tap(s.h_.findText(LocalizedString("enter_casino", "enter casino")));
  eng::Node* button = itemNamed(s.h_, menu->getChildByTag(2), picture);
  if (!button || !s.tap(button) || !s.until([&] { return s.on(game); })) {
    std::printf("  %s: not reached through the casino chooser\n", picture);
    s.back();
    return;
  }
  s.frames(30 * 60);
  s.back();
  s.backToMenu();
}

// The Tower of Hanoi through whichever main-menu button names it, its
// ring-count chooser (777) and its play button.
void visitHanoi(Session& s) {
  if (!game::ui::isSceneRegistered(SceneId::Hanoi)) return;
  auto* menu = s.layer<HelloWorld>(SceneId::MainMenu);
  if (!menu) return;
  s.at("hanoi");
  eng::Node* button = itemNamed(s.h_, menu, "hanoi");
  if (button) s.tap(button);
  eng::Node* chooser = menu->getChildByTag(777);
  // The play button over the chooser's preview.
  eng::Node* start = chooser ? itemNamed(s.h_, chooser, "play") : nullptr;
  if (!start || !s.tap(start) || !s.until([&] { return s.on(SceneId::Hanoi); })) {
    std::printf("  hanoi: not reached from the main menu\n");
    if (chooser) s.back();
    return;
  }
  s.frames(30 * 60);
  s.back();
  s.backToMenu();
}

bool auctionAndReveal(Session& s) {
  auto* menu = s.layer<HelloWorld>(SceneId::MainMenu);
  s.at("main menu: enter auction");
  // A draw sequence whose auction has four storages.
  s.h_.random().reseed(7);
  if (!menu || !s.tap(s.h_.findText(LocalizedString("enter_auction", "enter auction"))) ||
      !s.until([&] { return s.on(SceneId::Auction); })) {
    std::printf("  the auction did not open\n");
    return false;
  }
  int storage = 1;
  auto* a = s.layer<AuctionScene>(SceneId::Auction);
  std::printf("  auction: %d storages\n", bagazu);
  while (a && a == s.layer<AuctionScene>(SceneId::Auction)) {
    s.at("auction: storage " + std::to_string(storage));
    using Phase = AuctionScene::Phase;
    if (a->phase() == Phase::Bidding) {
      // The player bids whenever the button offers it, a second apart.
      s.bidding_ = true;
      s.tap(a->betButton());
      for (int i = 0; i < 60 && a->phase() == Phase::Bidding; ++i) s.frame();
      s.bidding_ = false;
    } else {
      const Phase was = a->phase();
      s.frame();
      if (s.layer<AuctionScene>(SceneId::Auction) == a && was == Phase::TrainMoving &&
          a->phase() != Phase::TrainMoving)
        ++storage;
    }
    if (s.layer<ItemsScene>(SceneId::Reveal)) break;
  }
  if (!s.until([&] { return s.on(SceneId::Reveal); })) {
    std::printf("  the reveal did not open\n");
    return false;
  }
  auto* r = s.layer<ItemsScene>(SceneId::Reveal);
  int entries = 0;
  s.at("reveal");
  while (r == s.layer<ItemsScene>(SceneId::Reveal) && !r->closeButton()->isVisible()) {
    if (!r->isGateBusy() && r->menu()->isEnabled() && r->nextButton()->isVisible()) {
      s.at("reveal: entry " + std::to_string(++entries));
      s.tap(r->nextButton());
      s.frames(40);  // the player reads the entry
    } else {
      s.frame();
    }
  }
  s.frames(60);
  std::printf("  reveal: %d entries\n", entries);
  s.at("reveal: close");
  s.tap(r->closeButton());
  return s.backToMenu();
}

}  // namespace

int main(int argc, char** argv) {
  bool busyDisk = false;
  fs::path dataDir;
  std::string dataFolder;
  const int status =
      bench::Args("bench_playthrough", "A scripted play-through of every scene, timed.")
          .onOff("--busy-disk", busyDisk, "while another program keeps the disk busy")
          .text("--data-dir", dataFolder, "DIR", "keep the settings in DIR")
          .read(argc, argv);
  if (status >= 0) return status;
  if (!dataFolder.empty()) dataDir = dataFolder;

  const int width = 1280, height = 720;
  // As the desktop program does: the font libraries load and the system font
  // is looked up while the GL driver starts up.
  std::thread fontWarmUp([] { eng::Fonts::instance().warmUp("arial"); });
  const bench::OffscreenGl gl = bench::openOffscreenGl(width, height, {true, 24});
  fontWarmUp.join();
  if (!gl) {
    std::fprintf(stderr, "bench_playthrough: no GL ES 2 context (%s)\n", gl.failure.c_str());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);

  int over = 0;
  size_t total = 0;
  {
    eng::Harness::Options options;
    options.frameSize = eng::Size(width, height);
    eng::Harness h(options);
    if (dataDir.empty()) dataDir = h.dataDir();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    eng::setSettings(std::make_unique<eng::SettingsStore>(dataDir / "settings"));
    // A played game with money enough to buy every storage.
    game::settingKeys::writeFirstRunDefaultsIfFresh(eng::settings(), h.clock().nowSeconds());
    eng::settings().setInt(game::settingKeys::kMoney, 60000);
    eng::settings().flush();
    game::setHostBridge(std::make_unique<game::RecordingBridge>());
    eng::Director::instance().setRenderer(std::make_unique<eng::GlRenderer>());
    std::unique_ptr<BusyDisk> disk;
    if (busyDisk) disk = std::make_unique<BusyDisk>(dataDir);
    std::printf("GL ES 2 on the offscreen driver, %dx%d, settings in %s%s\n", width, height,
                (dataDir / "settings").c_str(), busyDisk ? ", disk busy" : "");

    Session s(h, gl);
    game::GameApplication app;
    s.frame([&] { h.launch(app); });
    s.frames(120);
    std::printf("  after the main menu: peak %.1f MB\n", peakResidentMegabytes());

    auto* menu = s.layer<HelloWorld>(SceneId::MainMenu);
    if (menu) {
      s.at("main menu: wallet");
      s.tap(menu->walletItem());
      s.frames(120);
      s.back();
      s.frames(30);
      s.at("specials");
      s.tap(menu->specialsButton());
      if (s.until([&] { return s.on(SceneId::Specials); })) {
        s.frames(180);
        s.back();
        s.backToMenu();
      } else {
        std::printf("  the specials scene did not open\n");
      }
      s.frames(60);
    }
    visitCasinoGame(s, SceneId::SlotMachine, "slot");
    visitCasinoGame(s, SceneId::BlackJack, "black");
    visitHanoi(s);
    std::printf("  before the auction: peak %.1f MB\n", peakResidentMegabytes());
    const bool played = auctionAndReveal(s);
    s.at("main menu after the reveal");
    s.frames(120);
    std::printf("  after the auction and its reveal: peak %.1f MB%s\n", peakResidentMegabytes(),
                played ? "" : " (the session did not finish)");

    std::printf("frames through the whole session:\n");
    s.cpu_.print("  game thread, CPU");
    s.wall_.print("  game thread, wall time");
    s.whole_.print("  with the swap and the rasteriser, wall time");
    s.processBidding_.print("  whole frame, process CPU, while bidding");
    for (const auto& o : s.overAt_)
      std::printf("  over 16.7 ms: %d frames at %s (longest %.1f ms, of it %.1f ms CPU)\n",
                  o.frames, o.where.c_str(), o.longest, o.cpuOfLongest);
    for (const auto& o : s.overCpuAt_)
      std::printf("  over 16.7 ms of game-thread CPU: %d frames at %s (longest %.1f ms)\n",
                  o.frames, o.where.c_str(), o.longest);
    for (const auto& o : s.heldAt_)
      std::printf("  held for pictures: %d frames at %s\n", o.frames, o.where.c_str());
    std::printf("peak memory: %.1f MB (maximum resident set)\n", peakResidentMegabytes());
    over = s.over_;
    total = s.wall_.v.size();
    std::printf("frames over 16.7 ms with the rasteriser's share: %d of %zu\n", s.wholeOver_,
                total);
    std::printf("frames over 16.7 ms of game-thread CPU: %d of %zu\n", s.overCpu_, total);
    game::setHostBridge(nullptr);
  }
  std::printf("frames over 16.7 ms: %d of %zu\n", over, total);
  return 0;
}
