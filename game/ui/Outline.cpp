// The rounded panel's outline: four cubic corners, free of nodes.
#include "game/ui/SceneKit.h"

namespace game::ui {

using eng::Vec2;

// The curve's end point is never written, since t stops at (count - 1) / count: with 16 samples
// the last lies at 15/16.
void appendCubicBezier(int start, std::vector<Vec2>& points, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3,
                       int count) {
  for (int j = 0; j < count; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(count);
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    points[start + j] =
        Vec2(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
  }
}

std::vector<Vec2> roundedRectOutline(eng::Size size, float r, int n) {
  // A radius of 60 puts each control point about 26.9 from its corner.
  const float w = size.width, h = size.height, k = r * kCornerK;
  std::vector<Vec2> points(4 * n + 1);
  appendCubicBezier(0, points, {0, r}, {0, k}, {k, 0}, {r, 0}, n);          // bottom left
  appendCubicBezier(n, points, {w - r, 0}, {w - k, 0}, {w, k}, {w, r}, n);  // bottom right
  appendCubicBezier(2 * n, points, {w, h - r}, {w, h - k}, {w - k, h}, {w - r, h}, n);  // top right
  appendCubicBezier(3 * n, points, {r, h}, {k, h}, {0, h - k}, {0, h - r}, n);          // top left
  // With n = 16, indexes 0 to 63 hold the four corners; index 64 repeats the first sample to close
  // the outline.
  points[4 * n] = Vec2(0, r);
  return points;
}

}  // namespace game::ui
