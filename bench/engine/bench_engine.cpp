// One frame of a busy scene: 1000 sprites showing 20 pictures (in runs of 50
// sprites of one picture) and 50 labels, each drawn as the director draws a
// frame. The pictures are written to a temporary folder first.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Files.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "hosts/desktop/GlWindow.h"

namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kPictures = 20, kSprites = 1000, kLabels = 50;

// "p<i>.png", built by appending: GCC 12 at -O2 and above takes
// "p" + std::to_string(i) + ".png" for an overlapping copy (a false -Wrestrict).
std::string pictureName(int i) {
  std::string name = "p";
  name += std::to_string(i);
  name += ".png";
  return name;
}

std::filesystem::path writePictures() {
  auto dir =
      std::filesystem::temp_directory_path() / ("crateloft-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (int i = 0; i < kPictures; ++i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, Uint8(i * 12), Uint8(255 - i * 12), 128, 255));
    SDL_Rect inner{16, 16, 64, 64};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 255, 255, 160));
    IMG_SavePNG(s, (dir / pictureName(i)).c_str());
    SDL_FreeSurface(s);
  }
  return dir;
}

// Runs of kSprites / kPictures sprites of one picture, a few of them moving;
// interleaved, every sprite shows another picture than the one before it.
eng::ScenePtr busyScene(bool interleaved) {
  auto scene = eng::Scene::create();
  for (int i = 0; i < kSprites; ++i) {
    const int picture = interleaved ? i % kPictures : i / (kSprites / kPictures);
    auto s = eng::Sprite::create(pictureName(picture));
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition(float((i * 37) % kW), float((i * 53) % kH));
    s->setScale(0.5f + float(i % 5) * 0.1f);
    if (i % 10 == 0) s->runAction(eng::rotateTo(1000.0f, 3600.0f));
    scene->addChild(s);
  }
  for (int i = 0; i < kLabels; ++i) {
    auto l =
        eng::Label::createWithSystemFont("Label " + std::to_string(i) + " 12345$", "arial", 24);
    l->setPosition(float((i * 97) % kW), float((i * 41) % kH));
    scene->addChild(l);
  }
  return scene;
}

void startDirector(std::unique_ptr<eng::Renderer> renderer, bool interleaved = false) {
  auto& d = eng::Director::instance();
  d.reset();
  d.setView(std::make_shared<eng::View>("bench", eng::Size(kW, kH)));
  d.setDesignResolution(eng::Size(kW, kH), eng::FitPolicy::FillAndCrop);
  d.setRenderer(std::move(renderer));
  d.runWithScene(busyScene(interleaved));
  d.frame(1.0f / 60);  // labels and pictures are made on the first frame
}

void report(benchmark::State& state, bool interleaved = false) {
  const auto stats = eng::Director::instance().renderer().stats();
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  // Runs of one texture: the sprites' picture runs, plus the labels, which follow
  // one another and share a text page.
  state.counters["runs"] = (interleaved ? kSprites : kPictures) + 1;
}

struct GlSurface {
  desktop::GlWindow gl;
  GlSurface() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    gl = desktop::openGlWindow("bench", SDL_Rect{0, 0, kW, kH}, 0, {});
  }
  ~GlSurface() {
    eng::Director::instance().reset();
    desktop::closeGlWindow(gl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// What the engine spends on the game thread per frame: actions, visiting the
// tree, gathering vertices, the GL calls (the GPU's own work not waited for).
void BM_FrameGl(benchmark::State& state) {
  GlSurface surface;
  if (!surface.gl) {
    state.SkipWithError("no GL ES 2 context on the offscreen driver");
    return;
  }
  startDirector(std::make_unique<eng::GlRenderer>());
  for (auto _ : state) eng::Director::instance().frame(1.0f / 60);
  report(state);
}
BENCHMARK(BM_FrameGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame waited for to the last pixel (llvmpipe rasterises on the CPU here).
void BM_FrameGlFinished(benchmark::State& state) {
  GlSurface surface;
  if (!surface.gl) {
    state.SkipWithError("no GL ES 2 context on the offscreen driver");
    return;
  }
  startDirector(std::make_unique<eng::GlRenderer>());
  for (auto _ : state) {
    eng::Director::instance().frame(1.0f / 60);
    glFinish();
  }
  report(state);
}
BENCHMARK(BM_FrameGlFinished)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same scene with no two neighbouring sprites sharing a picture: one draw
// call per sprite, to show what batching saves.
void BM_FrameGlInterleaved(benchmark::State& state) {
  GlSurface surface;
  if (!surface.gl) {
    state.SkipWithError("no GL ES 2 context on the offscreen driver");
    return;
  }
  startDirector(std::make_unique<eng::GlRenderer>(), true);
  for (auto _ : state) eng::Director::instance().frame(1.0f / 60);
  report(state, true);
}
BENCHMARK(BM_FrameGlInterleaved)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FrameNull(benchmark::State& state) {
  startDirector(std::make_unique<eng::NullRenderer>());
  for (auto _ : state) eng::Director::instance().frame(1.0f / 60);
  report(state);
  eng::Director::instance().reset();
}
BENCHMARK(BM_FrameNull)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Without arguments (as bench/run.sh runs it): five repetitions, medians shown.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5",
              aggregates = "--benchmark_report_aggregates_only=true";
  if (argc == 1) {
    args.push_back(repetitions.data());
    args.push_back(aggregates.data());
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  const auto dir = writePictures();
  eng::setAssetsRoot(dir);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
