/*
 * Turns SDL key and controller events into engine key codes and passes the controllers' presses,
 * releases and cancels to the director. Button events go through engineButton, left stick motion
 * through stick, and both end in press and release, which keep each pad's list of held codes. That
 * list decides what may be released later and what is cancelled when a pad is removed. A pad must
 * be added before its button and axis events have an effect.
 */
#include "hosts/desktop/Controls.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/input/Input.h"

namespace desktop {

namespace keys = eng::keys;

int engineKey(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  // SDL's keycodes for letters and digits are their ASCII values, so the cast gives the character
  // itself.
  if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9))
    return keys::of(static_cast<char>(sym));
  // SDL numbers the keypad 1 to 9 in a row with 0 after 9, so 0 has its own case below. SDLK_KP_3
  // gives '1' + 2, which is '3'.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
    return keys::of(static_cast<char>('1' + sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_KP_0:
      return keys::of('0');
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return keys::kBack;
    case SDLK_BACKSPACE:
      return keys::kBackspace;
    case SDLK_TAB:
      return (key.mod & KMOD_SHIFT) ? keys::kBackTab : keys::kTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return keys::kEnter;
    case SDLK_SPACE:
      return keys::kSpace;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    default:
      return 0;
  }
}

int engineButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return keys::kPadA;
    case SDL_CONTROLLER_BUTTON_B:
      return keys::kBack;
    case SDL_CONTROLLER_BUTTON_START:
      return keys::kPadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return keys::kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return keys::kPadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return keys::kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return keys::kPadDown;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return keys::kBackTab;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return keys::kTab;
    default:
      return 0;
  }
}

namespace {
constexpr int kStickPressed = 16000;  // of 32767
constexpr int kStickFree = 8000;
}  // namespace

void Pads::press(Pad& pad, int code, eng::Director& director) {
  if (code == 0) return;
  // A code can be listed twice, as when the D-pad and the stick both point left; each release
  // takes out one entry.
  pad.held.push_back(code);
  director.keyPressed(code);
}

void Pads::release(Pad& pad, int code, eng::Director& director) {
  auto at = std::find(pad.held.begin(), pad.held.end(), code);
  // Code 0 is never listed, so the release of an unmapped button also stops here.
  if (at == pad.held.end()) return;  // pressed before the pad was ours
  pad.held.erase(at);
  // A pad pulled out lets go of everything before SDL says it has gone; what
  // it held goes back up without running.
  if (!SDL_GameControllerGetAttached(pad.controller)) {
    director.keyCancelled(code);
    return;
  }
  director.keyReleased(code);
}

void Pads::stick(Pad& pad, int& direction, int value, int negative, int positive,
                 eng::Director& director) {
  // Values between the two thresholds match no branch and keep the old direction, so a stick
  // resting near one limit does not flicker: 17000 presses right, 12000 still holds it, 7000 lets
  // go.
  int now = direction;
  if (value <= -kStickPressed) {
    now = -1;
  } else if (value >= kStickPressed) {
    now = 1;
  } else if (value > -kStickFree && value < kStickFree) {
    now = 0;
  }
  if (now == direction) return;
  // A flick from 17000 to -17000 in one event releases right before it presses left.
  if (direction != 0) release(pad, direction < 0 ? negative : positive, director);
  direction = now;
  if (direction != 0) press(pad, direction < 0 ? negative : positive, director);
}

bool Pads::handle(const SDL_Event& e, eng::Director& director) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; SDL announces a pad once, but a pad
      // that is already ours is not opened twice.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      // The id is negative when the device index is no longer valid.
      if (id < 0 || pads_.count(id)) return true;
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))].controller = c;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);  // an instance id here
      if (it == pads_.end()) return true;
      // Must come before the erase, which destroys the held list.
      for (int code : it->second.held) director.keyCancelled(code);
      SDL_GameControllerClose(it->second.controller);
      pads_.erase(it);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      // Still true for a pad that is not open: the event was a controller's.
      if (it == pads_.end()) return true;
      const int code = engineButton(e.cbutton.button);
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        press(it->second, code, director);
      else
        release(it->second, code, director);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      Pad& pad = it->second;
      // SDL's y axis points down.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stick(pad, pad.stickX, e.caxis.value, keys::kPadLeft, keys::kPadRight, director);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick(pad, pad.stickY, e.caxis.value, keys::kPadUp, keys::kPadDown, director);
      return true;
    }
    default:
      return false;
  }
}

void Pads::closeAll() {
  // Held codes are not cancelled here; the host resets the director before this call.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
}

}  // namespace desktop
