#pragma once
// Where a centred line of text goes so that it stays inside a free stretch of the
// screen, such as the room between an item's picture and the next button.

namespace reveal {

struct LinePlace {
  float scale;  // uniform scale of the text
  float x;      // its centre
};

// A text `width` wide before scaling, shown at `scale` and centred at `x`, kept
// within [left, right]: it shrinks to the room's width when it is wider, keeps
// its centre when it fits there, and otherwise slides just far enough inwards.
LinePlace keepWithin(float width, float scale, float x, float left, float right);

}  // namespace reveal
