#pragma once
// The desktop host: a window with a GL ES 2 context (or SDL's offscreen driver
// when headless), the mouse as the one touch, the keyboard and game controllers
// as the engine's keys (Controls.h; Escape, Backspace and a pad's B are the back
// key), minimising as going to the background. The window is
// titled "Crateloft" and carries the game's icon; F11 and Alt+Enter toggle
// fullscreen; its size, position and fullscreen are remembered between runs.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "hosts/desktop/Controls.h"

namespace eng {
class SdlAudio;
}

namespace desktop {

struct Options {
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --size: wins over the remembered size
  bool fullscreen = false;
  // Read the remembered window place at start and keep it at the end (the
  // program does unless --headless).
  bool rememberWindow = false;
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
// `languages`: the codes --lang knows, for --help to list.
std::optional<int> parseArguments(int argc, char** argv, Options& options,
                                  const std::vector<std::string>& languages = {});

// The window icon made from a picture (shrunk to at most 128 pixels a side), or
// null with one line on stderr.
SDL_Surface* loadWindowIcon(const std::string& picture);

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
  SDL_Window* window() const { return window_; }
  bool isFullscreen() const;
  // The game controllers in use.
  size_t controllers() const { return pads_.count(); }
  // Starts listening for game controllers (once); the loop does so after its
  // first frame is presented, a host driving frames itself after its own.
  void startControllers();
  // F11 and Alt+Enter: desktop fullscreen and back to the windowed place.
  void toggleFullscreen();
  // Runs on the game thread before each frame (the Android host collects its
  // services' callbacks there).
  void setBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }

 private:
  bool createWindow(const eng::ContextAttributes& attributes);
  // Mouse position in drawable pixels (the window may be scaled on high-density screens).
  void toPixels(int x, int y, float& px, float& py) const;
  void shutDown();
  void removeScratchData();
  // The remembered window (WindowHabits.cpp).
  void choosePlace(int& x, int& y, int& w, int& h, bool& fullscreen);
  void setWindowIcon();
  void noteWindowedPlace();
  void rememberPlace();
  // Keys the window itself answers; true when the game must not see the event.
  bool handleWindowKey(const SDL_Event& event);
  // The view follows the drawable's size.
  void followDrawableSize();
  // Tells the renderer what the back buffer holds after a swap (BackBuffer.h):
  // at the start, and again whenever the window's picture was lost (a surface
  // made anew must be asked again).
  void followBackBuffer();

  Options options_;
  AppMaker makeApp_;
  std::function<void()> beforeFrame_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<eng::Application> app_;
  eng::SdlAudio* audio_ = nullptr;  // the installed audio, until shut down
  bool sdlStarted_ = false;
  bool controllersStarted_ = false;
  bool quit_ = false;
  bool background_ = false;
  bool mouseDown_ = false;
  std::map<SDL_Keycode, int> keysDown_;  // keys down, with the engine code each pressed
  Pads pads_;
  // Keys and buttons held when the window goes away come back up without running anything.
  void cancelHeldKeys();
  std::string windowFile_;                // empty: nothing remembered
  std::filesystem::path scratchDataDir_;  // a headless run's own data folder, removed at the end
  std::unique_ptr<eng::FolderLock> dataLock_;  // one copy of the game on a data folder
  SDL_Rect windowed_{0, 0, 0, 0};              // the last windowed place (screen coordinates)
  bool agesTold_ = false;  // the surface tells the back buffer's age before each frame
};

}  // namespace desktop
