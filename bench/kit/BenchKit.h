// Pieces every benchmark program needs: samples with their percentiles and a
// printed line, clocks, the offscreen GL ES 2 window, and the game set up
// around a headless director with its settings in a temporary folder.
#pragma once

#include <SDL.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The value at fraction `p` (0..1) of the sorted samples, nearest rank; 0
// when there are none.
double percentile(std::vector<double> v, double p);

struct Samples {
  std::vector<double> v;

  void add(double x) { v.push_back(x); }
  bool empty() const { return v.empty(); }
  size_t size() const { return v.size(); }
  double at(double p) const { return percentile(v, p); }
  double min() const;
  double max() const;
  double spread() const;  // sample standard deviation

  // "<label padded to labelWidth> median m  p99 p  max x ms  (n)"; the
  // numbers take numberWidth places (0: as many as they need) and the count
  // is followed by `counted` ("frames") when it is given.
  struct Line {
    int numberWidth = 6;
    const char* counted = nullptr;
  };
  void print(const char* label, int labelWidth, Line line) const;
  void print(const char* label, int labelWidth) const { print(label, labelWidth, Line{}); }
};

// Milliseconds on `clock` (CLOCK_THREAD_CPUTIME_ID, CLOCK_PROCESS_CPUTIME_ID,
// CLOCK_MONOTONIC).
double clockMs(clockid_t clock);
inline double threadCpuMs() {
  return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

// Maximum resident set of the process so far.
double peakResidentMegabytes();

// A window and GL ES 2 context on SDL's offscreen driver; closed, with SDL,
// when it goes.
struct OffscreenGl {
  struct Ask {
    bool overrideDriver = false;  // offscreen even when SDL_VIDEODRIVER names another
    int depthBits = 0;            // 0: the driver's default
  };
  OffscreenGl() = default;
  OffscreenGl(OffscreenGl&& other) noexcept;
  OffscreenGl& operator=(OffscreenGl&& other) noexcept;
  ~OffscreenGl();

  explicit operator bool() const { return context != nullptr; }
  // The frame's swap, then a wait for the rasterizer: the offscreen driver's
  // swap does not wait for it the way a display's does, and without the wait
  // llvmpipe queues frame after frame. Nothing without a context.
  void present() const;

  void close();

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string failure;  // why there is no context
  bool sdlStarted = false;
};
OffscreenGl openOffscreenGl(int width, int height, OffscreenGl::Ask ask = {});
// The same unless `null` is already set; when no context can be made, says so
// ("no <what> (why): the null renderer instead") and sets `null`.
OffscreenGl openOffscreenGlOrNull(int width, int height, bool& null,
                                  const char* what = "GL context");

// The game on a headless director: assets, English texts, a settings store
// (a file in a temporary folder of its own, or in memory), a first run's
// values, the recording host bridge, the renderer (GL ES or null) and a view
// of `width` x `height` filled and cropped. Undone, folder removed, when it goes.
struct GameSetUp {
  GameSetUp(std::string folderName, std::string assetsRoot, bool null, bool inMemory = false)
      : name(std::move(folderName)),
        assets(std::move(assetsRoot)),
        nullRenderer(null),
        inMemoryStore(inMemory) {}

  std::string name;  // names the temporary folder: <name>_<pid>
  std::string assets;
  bool nullRenderer = false;
  bool inMemoryStore = false;
  std::optional<int64_t> firstRunTime;  // default: the clock's now
  int width = 1280, height = 720;
};
class BenchGame {
 public:
  explicit BenchGame(const GameSetUp& setUp);
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;
  ~BenchGame();

  const std::filesystem::path& dataDir() const { return data_; }

 private:
  std::filesystem::path data_;
};

// An empty layer registered as the main menu, for benches that go back to it.
void registerStandInMainMenu();

}  // namespace bench
