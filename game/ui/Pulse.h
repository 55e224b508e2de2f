#pragma once
// The slow breathing of a button that asks to be pressed (the auction's bet
// button, the slot machine's spin button): its opacity falls to 150 and rises
// to 250 again, a third of the full range a second.
namespace eng {
class Node;
}

namespace game::ui {

// One frame of the pulse; `rising` is the button's own direction flag.
void pulseOpacity(eng::Node* button, bool& rising, float dt);

}  // namespace game::ui
