/*
 * Turns polygons, segments, dots and rectangles into one flat list of coloured corners, three to a
 * triangle, in node coordinates. The shape methods convert colours to bytes and end in
 * addTriangle, directly or through addQuadAlong for anything with a width. draw then moves the
 * corners to world space, multiplies in the node's displayed colour and submits them in one call,
 * in the order they were added, until clear empties the list.
 */
#include "engine/nodes/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
Color4B toBytes(Color4F c) {
  auto byte = [](float v) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128 and 1.0 becomes 255. The clamp
    // keeps out-of-range input from wrapping.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
uint8_t mul8(uint8_t a, uint8_t b) {
  // A rounded a * b / 255, computed in int so the product cannot overflow. 255 is neutral: (200 *
  // 255 + 127) / 255 gives 200.
  return static_cast<uint8_t>((a * b + 127) / 255);
}
}  // namespace

std::shared_ptr<DrawNode> DrawNode::create(float defaultLineWidth) {
  auto d = std::make_shared<DrawNode>();
  d->lineWidth_ = defaultLineWidth;
  return d;
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  markDirty();
  triangles_.push_back({a, color});
  triangles_.push_back({b, color});
  triangles_.push_back({c, color});
}

void DrawNode::addQuadAlong(Vec2 from, Vec2 to, float halfWidth, Color4B color) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len == 0 || halfWidth <= 0) return;
  // The left-hand normal, scaled to half the width. From (0, 0) to (10, 0) with half-width 2 it is
  // (0, 2), so the quad spans y from -2 to 2.
  const Vec2 n{-dy / len * halfWidth, dx / len * halfWidth};
  const Vec2 a = from + n, b = from - n, c = to - n, d = to + n;
  addTriangle(a, b, c, color);
  addTriangle(a, c, d, color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth,
                           Color4F border) {
  // Recorded before the checks, so polygons() also lists shapes that yield no triangles.
  polygons_.push_back({points, fill, borderWidth, border});
  if (points.size() < 3) return;
  const Color4B f = toBytes(fill);
  if (f.a > 0) {
    // A fan from the first point, which fits convex outlines: five points give three triangles.
    for (size_t i = 1; i + 1 < points.size(); ++i)
      addTriangle(points[0], points[i], points[i + 1], f);
  }
  const Color4B b = toBytes(border);
  if (borderWidth > 0 && b.a > 0) {
    for (size_t i = 0; i < points.size(); ++i) {
      // Half the border lies inside the edge and half outside; the modulo closes the outline.
      addQuadAlong(points[i], points[(i + 1) % points.size()], borderWidth / 2, b);
    }
  }
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
  addQuadAlong(from, to, radius, toBytes(color));
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4F color) {
  if (radius <= 0) return;
  constexpr int kSides = 24;
  const Color4B c = toBytes(color);
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
    const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSides;
    addTriangle(centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                centre + Vec2(std::cos(a1), std::sin(a1)) * radius, c);
  }
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, Color4F color) {
  const Vec2 corners[4] = {
      origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  const Color4B c = toBytes(color);
  for (int i = 0; i < 4; ++i) addQuadAlong(corners[i], corners[(i + 1) % 4], lineWidth_ / 2, c);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
  const Color4B c = toBytes(color);
  addTriangle(origin, {destination.x, origin.y}, destination, c);
  addTriangle(origin, destination, {origin.x, destination.y}, c);
}

void DrawNode::clear() {
  if (!triangles_.empty()) markDirty();
  polygons_.clear();
  triangles_.clear();
}

void DrawNode::draw(Renderer& renderer, const Mat4& nodeToWorld) {
  if (triangles_.empty()) return;
  const Color4B tint = displayedColor();
  if (tint.a == 0) return;
  const auto& m = nodeToWorld.m;
  // Keeps its capacity between frames; the loop overwrites each entry.
  scratch_.resize(triangles_.size());
  for (size_t i = 0; i < triangles_.size(); ++i) {
    const Corner& c = triangles_[i];
    const Color4B col{mul8(c.color.r, tint.r), mul8(c.color.g, tint.g), mul8(c.color.b, tint.b),
                      mul8(c.color.a, tint.a)};
    // Column-major transform of (x, y, 0), with the translation in m[12] to m[14].
    scratch_[i] = Vertex{m[0] * c.at.x + m[4] * c.at.y + m[12],
                         m[1] * c.at.x + m[5] * c.at.y + m[13],
                         m[2] * c.at.x + m[6] * c.at.y + m[14],
                         0,
                         0,
                         col};
  }
  renderer.drawTriangles(nullptr, scratch_.data(), scratch_.size());
}

}  // namespace eng
