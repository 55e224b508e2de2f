// The floor the game's start-up and frame cost are measured against: the same
// SDL window and GL ES 2 context the desktop program asks for (offscreen
// driver, 1280x720, RGBA8, 24-bit depth, 8-bit stencil), one clear, one
// present, exit. Nothing of the engine or the game is linked in.
//
//   bare_context                 one frame, then exit (start-up and memory floor)
//   bare_context --frames N      N frames of clear and present; prints the
//                                process CPU per frame (median, p99, max)
//   --hz H                       the frames paced at H a second, as a display
//                                would; also prints the process CPU a second
//   --size WxH                   the window's size (default 1280x720)
//
// With CRATELOFT_STARTUP_STAMP set (wall-clock nanoseconds at the start, as
// bench/run.sh passes it) it prints "first frame drawn X ms after start" after
// the first frame is finished, the same line the desktop program prints.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

double nowMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void reportStartup() {
  const char* stamp = std::getenv("CRATELOFT_STARTUP_STAMP");
  if (!stamp || !*stamp) return;
  const double started = std::strtod(stamp, nullptr) / 1e6;
  std::printf("first frame drawn %.1f ms after start\n", nowMs(CLOCK_REALTIME) - started);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 1;
  double hz = 0;
  int width = 1280, height = 720;
  // Its own few lines, not the kit's: the floor links nothing of ours.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(1L, std::atol(argv[++i]));
    } else if (std::strcmp(argv[i], "--hz") == 0 && i + 1 < argc) {
      hz = std::max(1.0, std::atof(argv[++i]));
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
      ++i;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: bare_context [--frames N] [--hz H] [--size WxH]\nThe bare SDL window "
          "and GL ES 2 context: N clears and presents (default 1), H a second (default: "
          "as fast as they go), in a window of WxH (default 1280x720).\n");
      return 0;
    } else {
      std::fprintf(stderr, "usage: bare_context [--frames N] [--hz H] [--size WxH]\n");
      return 2;
    }
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window =
      SDL_CreateWindow("Crateloft", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare_context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(0);

  std::vector<double> cpu;
  const double runStart = nowMs(CLOCK_PROCESS_CPUTIME_ID);
  const auto wallStart = std::chrono::steady_clock::now();
  auto next = wallStart;
  for (long f = 0; f < frames; ++f) {
    if (hz > 0) {
      std::this_thread::sleep_until(next);
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / hz));
    }
    const double c0 = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    cpu.push_back(nowMs(CLOCK_PROCESS_CPUTIME_ID) - c0);
    if (f == 0) reportStartup();
  }
  if (frames > 1) {
    std::sort(cpu.begin(), cpu.end());
    auto at = [&](double p) { return cpu[size_t(p * double(cpu.size() - 1) + 0.5)]; };
    std::printf("clear and present, process CPU per frame: median %.3f  p99 %.3f  max %.3f ms "
                "(%ld frames)\n",
                at(0.5), at(0.99), cpu.back(), frames);
  }
  if (hz > 0) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("process CPU a second: %.2f ms (%ld frames at %.0f Hz over %.2f s)\n",
                (nowMs(CLOCK_PROCESS_CPUTIME_ID) - runStart) / seconds, frames, hz, seconds);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
