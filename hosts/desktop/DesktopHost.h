#pragma once
// The desktop host: a window with a GL ES 2 context (or SDL's offscreen driver
// when headless), the mouse as the one touch, Escape and Backspace as the back
// and backspace keys, minimising as going to the background.
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Application.h"

namespace eng {
class SdlAudio;
}

namespace desktop {

struct Options {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool headless = false;
  std::string lang;
  std::string dataDir;
  std::string assets;  // empty: the folder the build generated
  long frames = -1;    // run until closed
  std::string screenshot;
  bool demo = false;
};

// Fills `options` from the command line; returns an exit code when the program
// should end at once (--help, --version, or a bad flag after its one line).
std::optional<int> parseArguments(int argc, char** argv, Options& options);

class Host {
 public:
  using AppMaker = std::function<std::unique_ptr<eng::Application>()>;
  Host(Options options, AppMaker makeApp);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Opens the window, installs audio, settings and the renderer, then creates
  // and launches the application. 0 when it runs; otherwise the exit code, after
  // one line on stderr.
  int start();
  // The frame loop, until the window closes, the game ends or --frames are done.
  int loop();
  int run() {
    const int code = start();
    return code != 0 ? code : loop();
  }
  // Ends the process with `code` as soon as the player's progress is safe,
  // without taking the window, the GL context and the mixer down one by one
  // (builds under the leak checker shut down fully and return the code).
  int end(int code);
  // One input or window event, as the loop hands them over.
  void handle(const SDL_Event& event);
  bool inBackground() const { return background_; }

 private:
  bool createWindow(const eng::ContextAttributes& attributes);
  // Mouse position in drawable pixels (the window may be scaled on high-density screens).
  void toPixels(int x, int y, float& px, float& py) const;
  void shutDown();

  Options options_;
  AppMaker makeApp_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<eng::Application> app_;
  eng::SdlAudio* audio_ = nullptr;  // the installed audio, until shut down
  bool sdlStarted_ = false;
  bool quit_ = false;
  bool background_ = false;
  bool mouseDown_ = false;
};

}  // namespace desktop
