// The game's main on Android. SDL's activity runs it on SDL's own thread once
// the surface exists: the desktop host's frame loop, full screen, with the
// folders and the language the activity passes as arguments ("--assets DIR
// --data-dir DIR --lang CODE").
#include <SDL.h>
#include <SDL_main.h>

#include <utility>

#include "game/platform/HostBridge.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/jni/NativeMethods.h"

int main(int argc, char* argv[]) {
  desktop::Options options;
  if (auto code = desktop::parseArguments(argc, argv, options)) return *code;
  options.fullscreen = true;
  // The back key is the game's (it closes dialogs, and ends the game from the
  // main menu) rather than the system's; the screen stays landscape.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  desktop::Host host(std::move(options), [] { return jnihost::takeApplication(); });
  // A watched video or an arrived score waits in the Java bridge until the game
  // thread collects it here, before each frame: the game acts on it on its own
  // thread.
  host.setBeforeFrame([] { game::hostBridge().callVoid("deliverPendingCallbacks", "()V", {}); });
  return host.run();
}
