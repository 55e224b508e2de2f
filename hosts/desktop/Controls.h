#pragma once
// The keyboard and game controllers as the game sees them: SDL's keys and
// controller buttons turned into the engine's key codes (engine/input/Input.h),
// and the controllers plugged in and out while the game runs.
#include <SDL.h>

#include <map>
#include <vector>

namespace eng {
class Director;
}

namespace desktop {

// The engine's code for a key, 0 for one the game does not use. Escape and
// Android's back key are the back key; Shift+Tab goes back through the focus.
int engineKey(const SDL_Keysym& key);
// The engine's code for a controller button, 0 for one the game does not use:
// the D-pad, A, Start, B as the back key, the shoulders as Tab and Shift+Tab.
int engineButton(Uint8 button);

// The controllers in use. One connected while the game runs works at once (SDL
// announces those connected at the start the same way); one removed takes
// back what it held down, so nothing it pressed runs.
class Pads {
 public:
  // True when the event was a controller's.
  bool handle(const SDL_Event& e, eng::Director& director);
  size_t count() const { return pads_.size(); }
  // Before SDL shuts down.
  void closeAll();

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::vector<int> held;       // engine codes down through this pad
    int stickX = 0, stickY = 0;  // the left stick's direction: -1, 0, 1
  };
  void press(Pad& pad, int code, eng::Director& director);
  void release(Pad& pad, int code, eng::Director& director);
  // The left stick as the D-pad, with some play between pressed and free.
  void stick(Pad& pad, int& direction, int value, int negative, int positive,
             eng::Director& director);
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace desktop
