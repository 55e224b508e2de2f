#include "hosts/desktop/DesktopHost.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/core/Director.h"
#include "engine/core/Redraw.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Png.h"
#include "engine/render/Fonts.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlShaders.h"
#include "engine/store/SettingsStore.h"
#include "hosts/desktop/BackBuffer.h"
#include "hosts/desktop/GlWindow.h"
#include "hosts/desktop/Report.h"
#include "hosts/desktop/WindowPlace.h"

// Under the leak checker the window and SDL stay up to the end of the process:
// destroying the last GL window makes Mesa free its driver with a few
// kilobytes still allocated, and after unloading them no stack can name them.
#if defined(__SANITIZE_ADDRESS__)
#define CRATELOFT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRATELOFT_LEAK_CHECKED 1
#endif
#endif
#ifndef CRATELOFT_LEAK_CHECKED
#define CRATELOFT_LEAK_CHECKED 0
#endif

namespace desktop {

void report(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
#ifdef __ANDROID__
  eng::logLine("crateloft", line);
#else
  std::fprintf(stderr, "crateloft: %s\n", line);
#endif
}

namespace {

const char* kUsage =
    "usage: crateloft [options]\n"
    "  --size WxH         window size in pixels (default 1280x720)\n"
    "  --fullscreen       fill the screen (F11 or Alt+Enter switch it while playing)\n"
    "  --lang CODE        play in this language (en, lt, ru, ja, zh_TW, ...)\n"
    "  --data-dir DIR     keep the settings file in DIR (a --headless run without it\n"
    "                     plays on a fresh save in a temporary folder)\n"
    "  --assets DIR       the generated assets folder\n"
    "  --headless         no window (SDL's offscreen video driver)\n"
    "  --frames N         run N frames as fast as possible, then exit\n"
    "  --screenshot FILE  write the last frame as a PNG when the game exits\n"
    "  --demo             show the engine's own demo scene instead of the game\n"
    "  --help, --version\n";

int fail(const std::string& message) {
  report("%s", message.c_str());
  return 2;
}

constexpr int kLargestSide = 16384;

// One side of a size: digits only, 1..kLargestSide. Read without overflow, so
// that 4294967297 is refused instead of wrapping round to 1.
bool parseSide(std::string_view text, int& side) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > kLargestSide) return false;
  side = value;
  return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int width = 0, height = 0;
  if (!parseSide(std::string_view(text).substr(0, x), width) ||
      !parseSide(std::string_view(text).substr(x + 1), height)) {
    return false;
  }
  w = width;
  h = height;
  return true;
}

bool parseCount(const std::string& text, long& n) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  n = std::stol(text);
  return n > 0;
}

bool writeScreenshot(const std::string& file, std::vector<uint8_t>& rgba, int width, int height,
                     std::string& error) {
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
  return eng::writePng(file, rgba, width, height, &error);
}

// For the start-up benchmark: CRATELOFT_STARTUP_STAMP holds the wall-clock
// nanoseconds at which the program was started; the time from there to the
// first frame on screen goes to stdout.
void reportStartup() {
  const char* stamp = std::getenv("CRATELOFT_STARTUP_STAMP");
  if (!stamp || !*stamp) return;
  char* end = nullptr;
  const long long started = std::strtoll(stamp, &end, 10);
  if (*end != '\0' || started <= 0) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec;
  std::printf("first frame drawn %.1f ms after start\n", double(ns - started) / 1e6);
  std::fflush(stdout);
}

}  // namespace

std::optional<int> parseArguments(int argc, char** argv, Options& options,
                                  const std::vector<std::string>& languages) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i], value;
    bool hasValue = false;
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      hasValue = true;
    }
    auto needValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    const bool takesValue = flag == "--size" || flag == "--lang" || flag == "--data-dir" ||
                            flag == "--assets" || flag == "--frames" || flag == "--screenshot";
    if (takesValue && !needValue()) return fail(flag + " needs a value (see --help)");
    if (!takesValue && hasValue) return fail(flag + " takes no value (see --help)");

    if (flag == "--help" || flag == "-h") {
      std::fputs(kUsage, stdout);
      if (!languages.empty()) {
        std::string list;
        for (const std::string& code : languages) list += " " + code;
        std::printf("languages:%s\n", list.c_str());
      }
      return 0;
    } else if (flag == "--version") {
      std::printf("crateloft %s\n", CRATELOFT_VERSION);
      return 0;
    } else if (flag == "--size") {
      if (!parseSize(value, options.width, options.height))
        return fail("--size wants WIDTHxHEIGHT, each 1.." + std::to_string(kLargestSide) +
                    ", e.g. 1280x720, not \"" + value + "\"");
      options.sizeGiven = true;
    } else if (flag == "--fullscreen") {
      options.fullscreen = true;
    } else if (flag == "--headless") {
      options.headless = true;
    } else if (flag == "--demo") {
      options.demo = true;
    } else if (flag == "--lang") {
      if (value.empty()) return fail("--lang needs a language code, e.g. en");
      options.lang = value;
    } else if (flag == "--data-dir") {
      if (value.empty()) return fail("--data-dir needs a folder");
      options.dataDir = value;
    } else if (flag == "--assets") {
      options.assets = value;
    } else if (flag == "--frames") {
      if (!parseCount(value, options.frames))
        return fail("--frames wants a whole number of frames above 0, not \"" + value + "\"");
    } else if (flag == "--screenshot") {
      if (value.empty()) return fail("--screenshot needs a file name");
      options.screenshot = value;
    } else {
      return fail("unknown option \"" + args[i] + "\" (see --help)");
    }
  }
  options.rememberWindow = !options.headless;  // a headless run leaves the player's window alone
  return std::nullopt;
}

Host::Host(Options options, AppMaker makeApp)
    : options_(std::move(options)), makeApp_(std::move(makeApp)) {
  if (options_.assets.empty()) options_.assets = CRATELOFT_DEFAULT_ASSETS;
}

Host::~Host() {
  shutDown();
  removeScratchData();
}

void Host::removeScratchData() {
  if (scratchDataDir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(scratchDataDir_, ec);
  scratchDataDir_.clear();
}

bool Host::createWindow(const eng::ContextAttributes& a) {
  int x, y, w, h;
  bool fullscreen;
  choosePlace(x, y, w, h, fullscreen);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!options_.headless) flags |= SDL_WINDOW_RESIZABLE;
  const GlAttributes asked{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.samples, true};
  // On X11 through EGL rather than GLX: an EGL window can be asked to keep
  // its picture at a swap, so that a frame draws only what changed on it.
  // Where EGL cannot open the window, GLX does (SDL settles which one a
  // window takes for as long as its video subsystem runs: it starts again).
  if (!options_.headless) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  GlWindow gl = openGlWindow("Crateloft", SDL_Rect{x, y, w, h}, flags, asked);
  if (!gl.context && !options_.headless) {
    closeGlWindow(gl);
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
      gl = openGlWindow("Crateloft", SDL_Rect{x, y, w, h}, flags, asked);
  }
  window_ = gl.window;
  context_ = gl.context;
  if (!window_) return false;
  windowed_ = SDL_Rect{x, y, w, h};  // where leaving fullscreen goes
  noteWindowedPlace();
  if (!context_) return false;
  SDL_GL_SetSwapInterval(0);  // the loop keeps the frame interval itself
  return true;
}

void Host::toPixels(int x, int y, float& px, float& py) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  px = ww > 0 ? float(x) * dw / ww : float(x);
  py = wh > 0 ? float(y) * dh / wh : float(y);
}

void Host::handle(const SDL_Event& e) {
  auto& director = eng::Director::instance();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          if (!background_) {
            background_ = true;
            cancelHeldKeys();
            if (mouseDown_) director.touchCancelled();
            mouseDown_ = false;
            app_->enterBackground();
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // What the window showed is gone (uncovered, or the compositor
          // lost it): the next frame is drawn again.
          eng::markPictureLost();
          if (!options_.headless) followBackBuffer();  // (a pbuffer never changes)
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          eng::markPictureLost();
          if (!options_.headless) followBackBuffer();  // (a pbuffer never changes)
          if (background_) {
            background_ = false;
            app_->enterForeground();
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          eng::markPictureLost();
          if (!options_.headless) followBackBuffer();  // (a pbuffer never changes)
          followDrawableSize();
          noteWindowedPlace();
          break;
        case SDL_WINDOWEVENT_MOVED:
          noteWindowedPlace();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A press held while another window takes over is not released here.
          cancelHeldKeys();
          if (mouseDown_) director.touchCancelled();
          mouseDown_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        float x, y;
        toPixels(e.button.x, e.button.y, x, y);
        mouseDown_ = true;
        director.touchBegan(x, y);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.xrel != 0 || e.motion.yrel != 0) director.pointerMoved();
      if (mouseDown_) {
        float x, y;
        toPixels(e.motion.x, e.motion.y, x, y);
        director.touchMoved(x, y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (e.button.x < 0 || e.button.y < 0 || e.button.x >= ww || e.button.y >= wh) {
          // Released outside the window: the touch is cancelled, not ended.
          director.touchCancelled();
          break;
        }
        float x, y;
        toPixels(e.button.x, e.button.y, x, y);
        director.touchEnded(x, y);
      }
      break;
    case SDL_KEYDOWN: {
      if (handleWindowKey(e)) break;
      const int code = engineKey(e.key.keysym);
      if (code == 0) break;
      // A repeat keeps the code its first press had (Shift may have come up since).
      auto [at, first] = keysDown_.emplace(e.key.keysym.sym, code);
      director.keyPressed(at->second);
      (void)first;
      break;
    }
    case SDL_KEYUP: {
      int code = 0;
      if (auto at = keysDown_.find(e.key.keysym.sym); at != keysDown_.end()) {
        code = at->second;
        keysDown_.erase(at);
      } else {
        // A release whose press the game never saw (held before the window
        // was ours) ends nothing; the back keys still count.
        code = engineKey(e.key.keysym);
        if (code != eng::keys::kBack && code != eng::keys::kBackspace) code = 0;
      }
      if (code != 0) director.keyReleased(code);
      break;
    }
    default:
      pads_.handle(e, director);
      break;
  }
}

void Host::cancelHeldKeys() {
  auto& director = eng::Director::instance();
  for (const auto& [sym, code] : keysDown_) director.keyCancelled(code);
  keysDown_.clear();
}

int Host::start() {
  std::error_code ec;
  if (!std::filesystem::is_directory(options_.assets, ec)) {
    report("assets folder not found: %s (build the assets or pass --assets DIR)",
           options_.assets.c_str());
    return 1;
  }
  eng::setAssetsRoot(std::filesystem::absolute(options_.assets, ec));
  if (!options_.lang.empty()) eng::setLanguageOverride(options_.lang);

  std::filesystem::path settingsFile = eng::SettingsStore::defaultPath();
  if (!options_.dataDir.empty()) {
    settingsFile = std::filesystem::path(options_.dataDir) / "settings";
  } else if (options_.headless) {
    // A run without a window is a test or a screenshot, not the player: it
    // starts on a fresh save in a private folder of its own, gone at the end.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "crateloft-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
      report("cannot create a temporary data folder (pass --data-dir DIR)");
      return 1;
    }
    scratchDataDir_ = pattern;
    settingsFile = scratchDataDir_ / "settings";
  }
  std::filesystem::create_directories(settingsFile.parent_path(), ec);
  if (ec) {
    report("cannot create the data folder %s: %s", settingsFile.parent_path().c_str(),
           ec.message().c_str());
    return 1;
  }
  // Two copies on one folder would write over each other's progress: the
  // second stops here, before it reads or writes anything there.
  bool heldElsewhere = false;
  std::string why;
  dataLock_ = eng::FolderLock::take(settingsFile.parent_path(), &heldElsewhere, &why);
  if (!dataLock_ && heldElsewhere) {
    report("another copy of the game is already running on the data folder %s; close it first "
           "(or pass --data-dir DIR)",
           settingsFile.parent_path().c_str());
    return 1;
  }
  if (!dataLock_) {  // a file system without locks: play on, and say so
    report("cannot lock the data folder %s (%s); do not start a second copy",
           settingsFile.parent_path().c_str(), why.c_str());
  }
  if (options_.rememberWindow) windowFile_ = windowPlaceFile(settingsFile).string();
  // Linked shader programs are kept beside the settings: every start after the
  // first loads them instead of starting the driver's compiler.
  eng::gl::setProgramCacheFolder(settingsFile.parent_path() / "shaders");

  // Headless wins over an SDL_VIDEODRIVER from the environment.
  if (options_.headless)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    report("no usable display (%s)%s", SDL_GetError(), options_.headless ? "" : "; try --headless");
    return 1;
  }
  sdlStarted_ = true;
  if (!options_.headless) {
    // SDL falls back to drivers that show nothing; a player asking for a window wants one.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
      report("no usable display (only the \"%s\" video driver); try --headless", driver.c_str());
      return 1;
    }
  }

  // The font libraries load and fontconfig reads its configuration while the
  // GL driver starts up.
  std::thread fontWarmUp([] { eng::Fonts::instance().warmUp("arial"); });
  struct Joiner {
    std::thread& t;
    ~Joiner() {
      if (t.joinable()) t.join();
    }
  } joiner{fontWarmUp};

  app_ = makeApp_();
  eng::ContextAttributes attributes;
  app_->initContextAttributes(attributes);
  if (!createWindow(attributes)) {
    report("cannot open a GL ES 2 surface (%s)%s", SDL_GetError(),
           options_.headless ? "" : "; try --headless");
    return 1;
  }

  // The mixer loads and opens after the first frame (or at the first sound, if sooner).
  auto audio = std::make_unique<eng::SdlAudio>(!options_.headless, false);
  audio_ = audio.get();
  eng::setAudio(std::move(audio));
  eng::setSettings(std::make_unique<eng::SettingsStore>(settingsFile));
  auto renderer = std::make_unique<eng::GlRenderer>(false, eng::GlRenderer::WarmUp::Later);
  if (!renderer->isUsable()) {
    report("the GL ES 2 shader cannot be built on this display");
    return 1;
  }
  eng::GlRenderer* gl = renderer.get();
  auto& director = eng::Director::instance();
  director.setRenderer(std::move(renderer));
  followBackBuffer();
  // The driver's first code generation (several ms on a software driver)
  // runs on a thread of its own, the context lent to it, while the main menu
  // is built here: building it asks the decoder for pictures and calls no GL;
  // the renderer takes the context back at the first call that does.
  SDL_Window* window = window_;
  SDL_GLContext context = context_;
  gl->warmUpElsewhere({[window, context] {
                         if (SDL_GL_MakeCurrent(window, context) != 0)
                           report("cannot make the GL context current (%s)", SDL_GetError());
                       },
                       [window] { SDL_GL_MakeCurrent(window, nullptr); }});
  eng::View::setFactory([window](const std::string& name) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return std::make_shared<eng::View>(name, eng::Size(float(w), float(h)));
  });
  fontWarmUp.join();
  if (!app_->launch()) {
    report("the game did not start");
    return 1;
  }
  return 0;
}

void Host::startControllers() {
  if (controllersStarted_ || !sdlStarted_) return;
  controllersStarted_ = true;
  // Game controllers where SDL can have them; the game plays without. Those
  // already plugged in arrive as devices added, at the next events.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "crateloft: no game controllers (%s)\n", SDL_GetError());
}

void Host::followBackBuffer() {
  auto* gl = context_ ? dynamic_cast<eng::GlRenderer*>(&eng::Director::instance().renderer())
                      : nullptr;
  if (!gl) return;
  gl->takeContextBack();  // EGL answers of the surface current on this thread
  // On SDL's offscreen driver the window is an EGL pbuffer, whose swap does
  // nothing: the last frame is still there to draw the next one's changes on.
  const char* driver = SDL_GetCurrentVideoDriver();
  const SwapKeeps keeps = driver && std::string(driver) == "offscreen"
                              ? SwapKeeps::LastPicture
                              : backBufferAfterSwap(true);
  agesTold_ = keeps == SwapKeeps::PictureOfAnAge;
  gl->setBackBufferKept(keeps == SwapKeeps::LastPicture);
  if (!agesTold_) gl->setBackBufferAge(-1);
}

int Host::loop() {
  auto& director = eng::Director::instance();
  using Clock = std::chrono::steady_clock;
  const bool asFastAsPossible = options_.frames > 0;
  auto last = Clock::now();
  auto next = last;
  long frames = 0;
  int exitCode = 0;
  while (!quit_ && !director.hasEnded()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (quit_) break;

    const double interval = director.frameInterval() > 0 ? director.frameInterval() : 1.0 / 60;
    const auto now = Clock::now();
    float dt = float(interval);
    if (!asFastAsPossible) dt = std::min(0.25f, std::chrono::duration<float>(now - last).count());
    last = now;
    if (beforeFrame_) beforeFrame_();
    if (agesTold_)
      if (auto* gl = dynamic_cast<eng::GlRenderer*>(&director.renderer())) {
        gl->takeContextBack();  // the age is the surface current on this thread's
        gl->setBackBufferAge(backBufferAge());
      }
    director.frame(dt);
    ++frames;

    const bool lastFrame = director.hasEnded() || (asFastAsPossible && frames >= options_.frames);
    if (lastFrame && !options_.screenshot.empty()) {
      // The back buffer holds nothing after a frame that was not drawn.
      if (!director.frameDrawn()) director.drawFrame();
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      std::string error = "the frame cannot be read back";
      if (!director.renderer().readPixels(rgba, w, h) ||
          !writeScreenshot(options_.screenshot, rgba, w, h, error)) {
        report("cannot write the screenshot %s (%s)", options_.screenshot.c_str(), error.c_str());
        exitCode = 1;
      }
    }
    // A frame that changed nothing is not presented: the one on screen is
    // still right.
    const bool presented = director.frameDrawn();
    if (presented) {
      SDL_GL_SwapWindow(window_);
      // The offscreen driver's swap does not wait for anything, and Mesa would
      // keep queueing frames (hundreds of megabytes within a minute): wait here.
      if (options_.headless) glFinish();
    }
    if (frames == 1) {
      reportStartup();
      // Looking for game controllers (about a millisecond) waits until the
      // first frame is out.
      startControllers();
      // The icon comes through the image library, which the picture decoder
      // has loaded by now; nothing shows an icon offscreen.
      if (!options_.headless) setWindowIcon();
      // The mixer library loads on a helper thread; the mixer opens at the
      // first frame after it is in.
      if (!lastFrame && audio_) audio_->loadInBackground();
    } else if (audio_) {
      audio_->openWhenLoaded();
    }
    if (lastFrame) break;

    if (!asFastAsPossible) {
      // Hold the frame interval; while in the background there is nothing to draw.
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
      const auto after = Clock::now();
      if (next < after) next = after;
      if (presented || options_.headless) {
        // (The offscreen driver has no way to wait for events: SDL would
        // poll every millisecond.)
        std::this_thread::sleep_until(next);
      } else {
        // Nothing changed: sleep until the next update falls due, or until
        // an event comes, which is handled at once.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - after).count();
        if (wait > 0 && SDL_WaitEventTimeout(&event, int(wait)) == 1) handle(event);
      }
    }
  }
  return exitCode;
}

int Host::end(int code) {
#if !CRATELOFT_LEAK_CHECKED
  // What must outlive the process is the player's progress and the window's
  // place: the place is kept while the window still stands, the scenes go
  // (they may still write settings), the application waits for its host
  // services' writes (the scores) and the store closes after its last flush.
  // The GL context, the mixer and SDL are the system's to take down; closing
  // the mixer alone waits out its buffers.
  rememberPlace();
  eng::Director::instance().reset();
  app_.reset();
  eng::setSettings(nullptr);
  removeScratchData();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
#else
  shutDown();
  return code;
#endif
}

void Host::shutDown() {
  // The renderer and every node go while the GL context is still current.
  rememberPlace();
  eng::Director::instance().reset();
  eng::View::setFactory(nullptr);
  app_.reset();
  eng::setAudio(nullptr);
  audio_ = nullptr;
  eng::setSettings(nullptr);
  eng::Fonts::instance().clear();
  if (sdlStarted_) pads_.closeAll();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
#if !CRATELOFT_LEAK_CHECKED
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
#endif
  window_ = nullptr;
  sdlStarted_ = false;
  controllersStarted_ = false;
}

}  // namespace desktop
