/*
 * Fits a centred line into a stretch by shrinking before sliding, so both clamps use the final
 * half-width; empty input passes unchanged.
 */
#include "game/scenes/reveal/LinePlace.h"

#include <algorithm>

namespace reveal {

LinePlace keepWithin(float width, float scale, float x, float left, float right) {
  const float room = std::max(0.0f, right - left);
  if (width <= 0 || room <= 0) return {scale, x};
  if (width * scale > room) scale = room / width;
  const float half = width * scale / 2;
  x = std::min(x, right - half);
  x = std::max(x, left + half);
  return {scale, x};
}

}  // namespace reveal
