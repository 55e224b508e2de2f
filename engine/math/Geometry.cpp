/*
 * Builds the transforms that place and project nodes, and combines, applies and inverts them.
 * Matrices are column-major and act on column vectors, so translation sits in elements 12 to 14
 * and a product applies its right-hand factor first. Each builder starts from the identity that a
 * new Mat4 holds and overwrites only the elements it needs.
 */
#include "engine/math/Geometry.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace {
float radians(float degrees) {
  return degrees * std::numbers::pi_v<float> / 180.0f;
}
}  // namespace

Mat4 Mat4::translation(float x, float y, float z) {
  Mat4 r;
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
  Mat4 r;
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

// A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
Mat4 Mat4::rotationX(float degrees) {
  const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  Mat4 r;
  r.m[5] = c;
  r.m[6] = s;
  r.m[9] = -s;
  r.m[10] = c;
  return r;
}

// The signs of the sines are the other way round from the X and Z rotations, which keeps the turn
// right-handed: at 90 degrees +z goes to +x, and +x goes to -z.
Mat4 Mat4::rotationY(float degrees) {
  const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  Mat4 r;
  r.m[0] = c;
  r.m[2] = -s;
  r.m[8] = s;
  r.m[10] = c;
  return r;
}

// Counter-clockwise in y-up space for a positive angle: at 90 degrees (1, 0) becomes (0, 1).
Mat4 Mat4::rotationZ(float degrees) {
  const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  Mat4 r;
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}

Mat4 Mat4::perspectiveFor2D(float width, float height, float eyeZ) {
  // The eye sits at (w/2, h/2, eyeZ) looking down -z; a point at depth z is
  // scaled by eyeZ / (eyeZ - z), so the z = 0 plane fills the area exactly.
  const float nearZ = eyeZ * 0.05f;
  // Both planes scale with the eye distance, so depths from -19 * eyeZ up to 0.95 * eyeZ are kept.
  // The width, height and eyeZ must not be zero, as they end up in divisors.
  const float farZ = eyeZ * 20.0f;
  Mat4 r;
  // Clears the identity's diagonal, since a projection is filled in from zero.
  r.m = {};
  // Takes half the width at distance eyeZ to the edge of clip space. With width 480 and eyeZ 400,
  // the point x = 480, z = 0 is 240 right of the eye; 240 * 800 / 480 = 400, and divided by w =
  // 400 that is 1, the right edge.
  r.m[0] = 2 * eyeZ / width;
  r.m[5] = 2 * eyeZ / height;
  r.m[10] = -(farZ + nearZ) / (farZ - nearZ);
  // Makes w the distance in front of the eye, eyeZ - z, so the later divide shrinks what is
  // farther away.
  r.m[11] = -1;
  r.m[15] = 0;
  // Together with element 10 this sends the near plane to depth -1 and the far plane to 1, the
  // range GL clips to.
  r.m[14] = -2 * farZ * nearZ / (farZ - nearZ);
  // Camera space = world shifted by (-w/2, -h/2, -eyeZ).
  return r * translation(-width / 2, -height / 2, -eyeZ);
}

// The result applies o first and this matrix second, so parent * child takes a child's point into
// the parent's space. Swapping the factors generally gives a different transform.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = sum;
    }
  }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // The divide matters only for projections; plain transforms keep w at 1. With w = 0, a point
  // level with the eye, the undivided values are returned.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

Mat4 Mat4::inverted() const {
  // Cofactor expansion of the general 4x4 inverse.
  const auto& a = m;
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column, reusing the cofactors already computed in inv. Dividing them
  // all by this determinant gives the inverse.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  if (det == 0) return r;  // singular: identity rather than infinities
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace eng
