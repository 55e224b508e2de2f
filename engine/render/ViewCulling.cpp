#include "engine/render/ViewCulling.h"

namespace eng {

bool coversViewport(const Mat4& projection, const Vertex* v) {
  // Two triangles of one quad (bl, br, tl, tl, br, tr), as nodes draw them.
  auto same = [](const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  if (!same(v[2], v[3]) || !same(v[1], v[4])) return false;
  const Vertex* corners[4] = {&v[0], &v[1], &v[5], &v[2]};  // around the quad
  float x[4], y[4];
  const auto& m = projection.m;
  for (int i = 0; i < 4; ++i) {
    const Vertex& c = *corners[i];
    const float w = m[3] * c.x + m[7] * c.y + m[11] * c.z + m[15];
    if (!(w > 1e-6f)) return false;
    x[i] = (m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12]) / w;
    y[i] = (m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13]) / w;
  }
  // A convex quad holds the whole viewport when it holds its four corners.
  float turn = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4, k = (i + 2) % 4;
    const float cross = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
    if (cross == 0 || (turn != 0 && (cross > 0) != (turn > 0))) return false;
    turn = cross;
  }
  constexpr float kSlack = 1e-4f;
  for (float cx : {-1.0f, 1.0f})
    for (float cy : {-1.0f, 1.0f})
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const float side = (x[j] - x[i]) * (cy - y[i]) - (y[j] - y[i]) * (cx - x[i]);
        if (turn > 0 ? side < -kSlack : side > kSlack) return false;
      }
  return true;
}

bool outsideView(const Mat4& projection, const Vertex* v, size_t count) {
  // In clip space the view is -w <= x, y, z <= w. Triangles whose vertices all
  // lie beyond one and the same of those six planes show nothing, however the
  // node is turned; vertices beyond different planes may still span the view.
  const auto& m = projection.m;
  unsigned common = 0x3F;
  for (size_t i = 0; i < count && common != 0; ++i) {
    const Vertex& c = v[i];
    const float x = m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12];
    const float y = m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13];
    const float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
    const float w = m[3] * c.x + m[7] * c.y + m[11] * c.z + m[15];
    unsigned beyond = 0;
    if (x < -w) beyond |= 1;
    if (x > w) beyond |= 2;
    if (y < -w) beyond |= 4;
    if (y > w) beyond |= 8;
    if (z < -w) beyond |= 16;
    if (z > w) beyond |= 32;
    common &= beyond;
  }
  return common != 0;
}

}  // namespace eng
