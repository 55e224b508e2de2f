#pragma once
// Turning a node's rectangle into the two triangles the renderer draws.
// Internal to the engine's nodes.
#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng::detail {

struct QuadCorners {
  Color4B bottomLeft, bottomRight, topLeft, topRight;
};

// The rectangle (x0, y0)-(x1, y1) of node space, textured with u0..u1 and
// v0..v1 (v0 at the top edge), drawn with the node-to-world transform.
inline void drawQuad(Renderer& renderer, const Texture* texture, const Mat4& world, float x0,
                     float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     const QuadCorners& colors) {
  const auto& m = world.m;
  auto at = [&m](float x, float y, float u, float v, Color4B c) {
    return Vertex{m[0] * x + m[4] * y + m[12],
                  m[1] * x + m[5] * y + m[13],
                  m[2] * x + m[6] * y + m[14],
                  u,
                  v,
                  c};
  };
  const Vertex bl = at(x0, y0, u0, v1, colors.bottomLeft);
  const Vertex br = at(x1, y0, u1, v1, colors.bottomRight);
  const Vertex tl = at(x0, y1, u0, v0, colors.topLeft);
  const Vertex tr = at(x1, y1, u1, v0, colors.topRight);
  const Vertex v[6] = {bl, br, tl, tl, br, tr};
  renderer.drawTriangles(texture, v, 6);
}

inline void drawQuad(Renderer& renderer, const Texture* texture, const Mat4& world, Size size,
                     float u0, float v0, float u1, float v1, Color4B color) {
  drawQuad(renderer, texture, world, 0, 0, size.width, size.height, u0, v0, u1, v1,
           {color, color, color, color});
}

}  // namespace eng::detail
