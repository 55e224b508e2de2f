#pragma once
// The screen tour: every screen and dialog of the game, set up through a
// headless game session and drawn once through the real GL ES 2 renderer on
// SDL's offscreen driver into "<name>.png".
//
// A file adds its screens with
//     TOUR_SCREEN(main_menu_fresh) { game.launch(); }
// where `game` is a fresh game::testing::GameSession (the body brings the
// screen up; the tour then steps a few frames and takes the picture).
#include <functional>
#include <string>
#include <vector>

#include "tests/game/GameSession.h"

namespace tour {

struct Screen {
  std::string name;
  std::function<void(game::testing::GameSession& game)> setUp;
};

std::vector<Screen>& screens();
const Screen* findScreen(const std::string& name);  // nullptr when there is none

struct Registration {
  Registration(const char* name, void (*setUp)(game::testing::GameSession&)) {
    screens().push_back({name, setUp});
  }
};

}  // namespace tour

#define TOUR_SCREEN(name)                                                        \
  static void tour_##name(game::testing::GameSession& game);                     \
  static const tour::Registration tour_registration_##name(#name, &tour_##name); \
  static void tour_##name([[maybe_unused]] game::testing::GameSession& game)
