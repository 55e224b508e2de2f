#pragma once
// Parts of the quads nodes draw: two triangles (bottom left, bottom right,
// top left, top left, bottom right, top right) of one colour. A part is
// given by s (along the bottom edge, 0 at the left) and t (up the left edge,
// 0 at the bottom); its corners are interpolated so that parts that share an
// edge share its corners exactly, and a part reaching a corner of the quad has
// that corner unchanged. Works on any vertex with x, y, z, u, v.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Opacity.h"

namespace eng::quads {

template <typename V>
bool samePlace(const V& a, const V& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v;
}

// True when the six vertices are one quad of one colour, laid out as nodes
// draw it, flat enough to be cut into parts (its corners a parallelogram).
template <typename V>
bool isQuad(const V* v) {
  if (!samePlace(v[2], v[3]) || !samePlace(v[1], v[4])) return false;
  for (int i = 1; i < 6; ++i) {
    V a = v[0], b = v[i];
    a.x = a.y = a.z = a.u = a.v = 0;
    b.x = b.y = b.z = b.u = b.v = 0;
    if (std::memcmp(&a, &b, sizeof(V)) != 0) return false;  // another colour
  }
  const float slack = 1e-3f;
  auto off = [&](float bl, float br, float tl, float tr) {
    return std::abs(br + tl - bl - tr) > slack * (1 + std::abs(bl) + std::abs(tr));
  };
  const V &bl = v[0], &br = v[1], &tl = v[2], &tr = v[5];
  return !off(bl.x, br.x, tl.x, tr.x) && !off(bl.y, br.y, tl.y, tr.y) &&
         !off(bl.z, br.z, tl.z, tr.z);
}

template <typename V>
V lerp(const V& a, const V& b, float s) {
  V out = a;
  const float r = 1 - s;
  out.x = r * a.x + s * b.x;
  out.y = r * a.y + s * b.y;
  out.z = r * a.z + s * b.z;
  out.u = r * a.u + s * b.u;
  out.v = r * a.v + s * b.v;
  return out;
}

// The part s0..s1, t0..t1 of the quad `q` (six vertices), appended to `out`.
template <typename V>
void appendPart(const V* q, float s0, float s1, float t0, float t1, std::vector<V>& out) {
  const V &bl = q[0], &br = q[1], &tl = q[2], &tr = q[5];
  auto at = [&](float s, float t) { return lerp(lerp(bl, br, s), lerp(tl, tr, s), t); };
  const V a = at(s0, t0), b = at(s1, t0), c = at(s0, t1), d = at(s1, t1);
  out.insert(out.end(), {a, b, c, c, b, d});
}

struct Part {
  float s0, s1, t0, t1;
  bool opaque;  // over opaque cells only; otherwise over cells neither clear nor opaque
};

// The parts of a textured quad over its picture's cells that are not clear,
// cells of one kind next to each other joined into rectangles. False when the
// quad's picture is not laid along its edges (turned within the quad).
template <typename V>
bool partsOver(const OpacityMap& map, const V* q, std::vector<Part>& parts) {
  parts.clear();
  const V &bl = q[0], &br = q[1], &tl = q[2];
  if (bl.v != br.v || bl.u != tl.u || bl.u == br.u || bl.v == tl.v) return false;
  const float W = float(map.width), H = float(map.height), cell = float(map.cell);
  const float uA = bl.u * W, uB = br.u * W;  // texel columns at s = 0 and 1
  const float vA = bl.v * H, vB = tl.v * H;  // texel rows at t = 0 and 1
  const float uLow = std::max(0.0f, std::min(uA, uB)), uHigh = std::min(W, std::max(uA, uB));
  const float vLow = std::max(0.0f, std::min(vA, vB)), vHigh = std::min(H, std::max(vA, vB));
  if (!(uLow < uHigh) || !(vLow < vHigh)) return false;
  const int c0 = int(uLow / cell), c1 = std::min(map.cols, int(std::ceil(uHigh / cell)));
  const int r0 = int(vLow / cell), r1 = std::min(map.rows, int(std::ceil(vHigh / cell)));
  auto sAt = [&](float u) { return u == uA ? 0.0f : u == uB ? 1.0f : (u - uA) / (uB - uA); };
  auto tAt = [&](float v) { return v == vA ? 0.0f : v == vB ? 1.0f : (v - vA) / (vB - vA); };
  // Runs of one kind along each row of cells; a run equal to one in the row
  // above grows that rectangle instead.
  struct Run {
    int from, to, kind, rowFrom, rowTo;
  };
  std::vector<Run> done, open;
  for (int r = r0; r < r1; ++r) {
    std::vector<Run> row;
    for (int c = c0; c < c1;) {
      const int kind = map.at(c, r);
      int e = c + 1;
      while (e < c1 && map.at(e, r) == kind) ++e;
      if (kind != OpacityMap::kClear) row.push_back({c, e, kind, r, r + 1});
      c = e;
    }
    std::vector<Run> next;
    for (Run& run : row) {
      auto same = std::find_if(open.begin(), open.end(), [&](const Run& o) {
        return o.from == run.from && o.to == run.to && o.kind == run.kind && o.rowTo == r;
      });
      if (same != open.end()) {
        run.rowFrom = same->rowFrom;
        open.erase(same);
      }
      next.push_back(run);
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  for (const Run& run : done) {
    const float ua = std::max(uLow, run.from * cell), ub = std::min(uHigh, run.to * cell);
    const float va = std::max(vLow, run.rowFrom * cell), vb = std::min(vHigh, run.rowTo * cell);
    float s0 = sAt(ua), s1 = sAt(ub), t0 = tAt(va), t1 = tAt(vb);
    if (s0 > s1) std::swap(s0, s1);
    if (t0 > t1) std::swap(t0, t1);
    parts.push_back({s0, s1, t0, t1, run.kind == OpacityMap::kOpaque});
  }
  return true;
}

// A rectangle by its edges, kept as given (origin and size would round them).
struct Box {
  float x0, y0, x1, y1;
  bool within(const Box& b) const { return x0 >= b.x0 && x1 <= b.x1 && y0 >= b.y0 && y1 <= b.y1; }
};

// The box a flat quad lying along the axes covers (z = 0, no turn), or false.
template <typename V>
bool boxOf(const V* q, Box& box) {
  const V &bl = q[0], &br = q[1], &tl = q[2], &tr = q[5];
  if (bl.z != 0 || br.z != 0 || tl.z != 0 || tr.z != 0) return false;
  if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
  box = {std::min(bl.x, br.x), std::min(bl.y, tl.y), std::max(bl.x, br.x), std::max(bl.y, tl.y)};
  return box.x0 < box.x1 && box.y0 < box.y1;
}

// The part of such a quad inside `box`, its corners exactly on the box's edges.
template <typename V>
void appendBox(const V* q, const Box& box, std::vector<V>& out) {
  const V &bl = q[0], &br = q[1], &tl = q[2], &tr = q[5];
  auto at = [&](float x, float y) {
    const float s = (x - bl.x) / (br.x - bl.x), t = (y - bl.y) / (tl.y - bl.y);
    V p = lerp(lerp(bl, br, s), lerp(tl, tr, s), t);
    p.x = x;
    p.y = y;
    p.z = 0;
    return p;
  };
  const V a = at(box.x0, box.y0), b = at(box.x1, box.y0), c = at(box.x0, box.y1),
          d = at(box.x1, box.y1);
  out.insert(out.end(), {a, b, c, c, b, d});
}

// `r` without `cut`: up to four boxes, appended to `out`.
inline void subtract(const Box& r, const Box& cut, std::vector<Box>& out) {
  const float x0 = std::max(r.x0, cut.x0), x1 = std::min(r.x1, cut.x1);
  const float y0 = std::max(r.y0, cut.y0), y1 = std::min(r.y1, cut.y1);
  if (!(x0 < x1) || !(y0 < y1)) {
    out.push_back(r);
    return;
  }
  auto add = [&](float a, float b, float c, float d) {
    if (a < c && b < d) out.push_back({a, b, c, d});
  };
  add(r.x0, r.y0, r.x1, y0);  // below
  add(r.x0, y1, r.x1, r.y1);  // above
  add(r.x0, y0, x0, y1);      // left
  add(x1, y0, r.x1, y1);      // right
}

}  // namespace eng::quads
