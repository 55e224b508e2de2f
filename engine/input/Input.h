#pragma once
// One touch (the mouse on the desktop) and the key codes the game listens for.
#include "engine/core/Geometry.h"

namespace eng {

struct Touch {
  Vec2 location;          // in world (design) units, y up
  Vec2 startLocation;     // where this touch began
  Vec2 previousLocation;  // the location before the last move
};

namespace keys {
constexpr int kBack = 6;       // the Android back key; Escape on the desktop
constexpr int kBackspace = 7;  // backspace
}  // namespace keys

}  // namespace eng
