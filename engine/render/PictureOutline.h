#pragma once
// The shape of what a picture shows: the convex outline round its pixels that
// are at least half opaque, so that a round button's focus ring is round.
#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace eng {

// The outline of `rect` of a picture (pixels from the picture's top left), in
// the rectangle's own units with y up and the origin at its lower left,
// counter-clockwise. Empty for a picture that cannot be read, or whose
// rectangle is opaque to its corners (its outline is the rectangle). Read once
// per picture and rectangle, then remembered.
const std::vector<Vec2>& opaqueOutline(const std::string& picture, Rect rect);

// The convex hull of points, counter-clockwise.
std::vector<Vec2> convexHull(std::vector<Vec2> points);

}  // namespace eng
