// Renders every screen of the tour into PNG files:
//     crateloft_tour [--out DIR] [--size WxH] [--lang CODE] [--only NAME[,NAME...]]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/render/GlRenderer.h"
#include "hosts/desktop/GlWindow.h"
#include "tools/tour/Tour.h"

namespace {

// Overwrites the alpha bytes of the caller's buffer in place. The surface only borrows that
// buffer, so rgba must outlive it, and freeing the surface leaves the pixels alone.
bool writePng(const std::string& file, std::vector<uint8_t>& rgba, int width, int height) {
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
  // The pitch is in bytes: a 1280 pixel row takes 5120.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return false;
  const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

// Returns 2, the exit code for bad arguments; a null reason prints the usage line alone.
int usage(const char* why) {
  if (why) std::fprintf(stderr, "crateloft_tour: %s\n", why);
  std::fprintf(stderr,
               "usage: crateloft_tour [--out DIR] [--size WxH] [--lang CODE] [--only NAME,...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = "tour";
  int width = 1280, height = 720;
  std::set<std::string> only;
  std::string language = "en";
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // The comma operator drops usage()'s 2, so asking for help exits with 0.
    if (flag == "--help") return usage(nullptr), 0;
    // Past --help each flag takes a value, so this check comes before the flag is even recognised.
    if (i + 1 >= argc) return usage(("missing value after " + flag).c_str());
    const std::string value = argv[++i];
    if (flag == "--out") {
      out = value;
    } else if (flag == "--size") {
      if (std::sscanf(value.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
          width > 8192 || height > 8192) {
        return usage("--size needs WxH, e.g. 1280x720");
      }
    } else if (flag == "--lang") {
      language = value;
    } else if (flag == "--only") {
      std::stringstream names(value);
      // "a,b" adds two names; repeats collapse in the set.
      for (std::string name; std::getline(names, name, ',');) only.insert(name);
    } else {
      return usage(("unknown flag " + flag).c_str());
    }
  }

  // SDL reads the hint while starting video, so it must be set before SDL_Init.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "crateloft_tour: no video: %s\n", SDL_GetError());
    return 1;
  }
  desktop::GlAttributes attributes;
  attributes.alpha = 8;
  attributes.depth = 24;
  desktop::GlWindow gl =
      desktop::openGlWindow("tour", SDL_Rect{0, 0, width, height}, 0, attributes);
  if (!gl) {
    std::fprintf(stderr, "crateloft_tour: no GL ES 2 context: %s\n", gl.failure.c_str());
    SDL_Quit();
    return 1;
  }
  std::error_code ec;
  // The error_code overload keeps a failure from throwing; an unusable directory shows up later,
  // when each PNG fails to save.
  std::filesystem::create_directories(out, ec);

  int written = 0, failed = 0;
  for (const tour::Screen& screen : tour::screens()) {
    if (!only.empty() && !only.count(screen.name)) continue;
    eng::Harness::Options options;
    options.frameSize = eng::Size(static_cast<float>(width), static_cast<float>(height));
    options.language = language;
    // A new session for each screen, with the GL renderer installed before setUp runs, because
    // frames may already be drawn there.
    game::testing::GameSession game(options);
    eng::Director::instance().setRenderer(std::make_unique<eng::GlRenderer>());
    screen.setUp(game);
    game.h.step(2);  // let layout settle and one frame draw through GL
    eng::Director::instance().drawFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const std::string file = (out / (screen.name + ".png")).string();
    // readPixels fills in w and h, which writePng then uses; if the read fails, nothing is
    // written.
    if (eng::Director::instance().renderer().readPixels(rgba, w, h) && writePng(file, rgba, w, h)) {
      std::printf("%s\n", file.c_str());
      ++written;
    } else {
      std::fprintf(stderr, "crateloft_tour: cannot write %s\n", file.c_str());
      ++failed;
    }
  }
  desktop::closeGlWindow(gl);
  SDL_Quit();
  std::printf("%d pictures in %s\n", written, out.string().c_str());
  // Success needs at least one picture and no failures: 12 written with 1 failed gives 1, and so
  // does an --only list that matches no screen.
  return failed == 0 && written > 0 ? 0 : 1;
}
