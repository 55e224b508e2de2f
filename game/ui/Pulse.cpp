/*
 * Moves a button's opacity by one frame's share, turning at either end of its range.
 */
#include "game/ui/Pulse.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Node.h"

namespace game::ui {

void pulseOpacity(eng::Node* button, bool& rising, float dt) {
  if (!button) return;
  const int o = button->getOpacity();
  const float step = 255.0f * dt / 3.0f;
  if (rising) {
    // The cap matters on long frames: from 240 with dt 1, 325 is stored as 255.
    button->setOpacity(static_cast<uint8_t>(std::min(255, static_cast<int>(o + step))));
    if (button->getOpacity() > 249) rising = false;
  } else {
    button->setOpacity(static_cast<uint8_t>(std::max(0, static_cast<int>(o - step))));
    if (button->getOpacity() < 151) rising = true;
  }
}

}  // namespace game::ui
