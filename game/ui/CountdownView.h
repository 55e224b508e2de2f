#pragma once
// What shows a scene's countdown: the label left of the auction icon.
#include <memory>

#include "game/economy/Countdown.h"

namespace eng {
class Label;
class Node;
}  // namespace eng

namespace game::ui {

// The label in "fonts/DIGITALDREAM.ttf" at size 80, half the icon's displayed
// height, immediately left of the icon (the icon's anchor at its right edge):
// "%02d:%02d" in the row's colour while counting, a green "00:00" once over.
std::shared_ptr<eng::Label> createCountdownLabel(economy::Countdown& countdown, eng::Node* icon);
// The same label added to `parent` at depth z on its plate (dark behind the
// green "00:00", light behind a dark count), so it reads on any background.
eng::Label* addCountdownLabel(economy::Countdown& countdown, eng::Node* icon, eng::Node* parent,
                              int z);

}  // namespace game::ui
