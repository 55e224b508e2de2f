#pragma once
// A frame as the GL renderer records it before replaying it: its vertices,
// and its commands (runs of triangles and clip steps) in drawing order.
#include <cstddef>
#include <cstdint>

namespace eng {

struct GpuVertex {
  float x, y, z;
  float u, v;
  uint8_t r, g, b, a;  // premultiplied
};

enum class GlOp : uint8_t { Draw, MaskBegin, ContentBegin, ContentBeginInverted, ClipEnd };

struct GlCommand {
  GlOp op;
  unsigned texture = 0;  // GL name, for Draw
  size_t first = 0, count = 0;
  bool blend = true;  // false: every texel and colour of the run is opaque
};

// A rectangle of the window in pixels, the GL way up (row 0 at the bottom),
// from x0, y0 up to but not including x1, y1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return isEmpty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool meets(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Texels of a texture written since the last frame kept, in texture
// coordinates (v = 0 at the first row), widened by a texel for filtering.
struct TextureWrite {
  unsigned texture = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

}  // namespace eng
