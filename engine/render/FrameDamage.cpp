/*
 * Each frame's command list is flattened into one entry per triangle or clip step, so two frames
 * line up even when their draws were batched differently. The comparison trims the entries both
 * lists start and end with, then turns what differs between into a few pixel boxes or gives up and
 * reports the whole frame. It reads the units and vertices stored by the previous keep(), so it
 * must run before keep() replaces them. Likewise sinceAge() must run before presented() adds the
 * current frame to the history.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Joining two boxes costs the pixels their union adds; keeping them apart
// costs a replay of the frame, worth about this many pixels on a software
// rasteriser.
constexpr int64_t kReplayCost = 16384;

// Empty boxes get no special treatment: a default box would stretch the union to the origin, which
// is why add() turns them away first.
PixelBox unite(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Negative when the boxes overlap enough. Two 100x100 boxes side by side with a gap of 50 cost 250
// * 100 - 20000 = 5000, below kReplayCost, so add() joins them.
int64_t joinCost(const PixelBox& a, const PixelBox& b) {
  return unite(a, b).area() - a.area() - b.area();
}

bool sameFrame(const FrameDamage::Frame& a, const FrameDamage::Frame& b) {
  return a.width == b.width && a.height == b.height && a.clear == b.clear &&
         a.projection.m == b.projection.m;
}

}  // namespace

void FrameDamage::unitsOf(const std::vector<GlCommand>& commands, std::vector<Unit>& units) {
  units.clear();
  for (const GlCommand& c : commands) {
    if (c.op != GlOp::Draw) {
      units.push_back({0, c.op, false, 0});
      continue;
    }
    // A trailing run of fewer than three vertices yields no unit: first 6 and count 7 give
    // triangles at 6 and 9.
    for (size_t v = c.first; v + 3 <= c.first + c.count; v += 3)
      units.push_back({uint32_t(v), GlOp::Draw, c.blend, c.texture});
  }
}

bool FrameDamage::deviceBounds(const Mat4& projection, const GpuVertex* v, size_t count,
                               DeviceBounds& b) {
  const auto& m = projection.m;
  b = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (size_t i = 0; i < count; ++i) {
    const GpuVertex& c = v[i];
    const float w = m[3] * c.x + m[7] * c.y + m[11] * c.z + m[15];
    // Written as a negation so that a NaN w is refused as well, before the division.
    if (!(w > 1e-6f)) return false;
    const float x = (m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12]) / w;
    const float y = (m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13]) / w;
    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
    b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
  }
  return true;
}

bool FrameDamage::boundsOf(const Frame& frame, const GpuVertex* v, size_t count, PixelBox& box) {
  DeviceBounds b;
  if (!deviceBounds(frame.projection, v, count, b)) return false;
  // From clip space to pixels, rounded outward and a pixel more each side
  // (the GPU's arithmetic need not round as ours does).
  const float W = float(frame.width), H = float(frame.height);
  // With a size of 800, an ndc of 0 falls on 400, giving 399 as a left edge and 402 as an
  // exclusive right edge. The clamp keeps infinities and far-off values within what an int can
  // hold.
  auto pixel = [](float ndc, float size, float extra) {
    const float p = std::floor((ndc * 0.5f + 0.5f) * size) + extra;
    return int(std::clamp(p, -1.0f, size + 1));
  };
  box = {pixel(b.x0, W, -1), pixel(b.y0, H, -1), pixel(b.x1, W, 2), pixel(b.y1, H, 2)};
  // Something wholly off screen ends with its far edge at or before its near one, so isEmpty()
  // holds and callers can skip it.
  box.x0 = std::max(box.x0, 0), box.y0 = std::max(box.y0, 0);
  box.x1 = std::min(box.x1, frame.width), box.y1 = std::min(box.y1, frame.height);
  return true;
}

void FrameDamage::add(std::vector<PixelBox>& boxes, PixelBox box) {
  if (box.isEmpty()) return;
  // The search restarts after a join because the grown box may now reach boxes already passed
  // over. Each join removes one box, so it ends.
  for (bool joined = true; joined;) {
    joined = false;
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
      if (it->meets(box) || joinCost(*it, box) <= kReplayCost) {
        box = unite(*it, box);
        boxes.erase(it);
        joined = true;
        break;
      }
    }
  }
  boxes.push_back(box);
  while (boxes.size() > kMostBoxes) {
    // The two whose union adds least become one.
    size_t a = 0, b = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        if (const int64_t cost = joinCost(boxes[i], boxes[j]); cost < best)
          best = cost, a = i, b = j;
    // This union is forced whatever it costs, and may overlap a remaining box.
    boxes[a] = unite(boxes[a], boxes[b]);
    boxes.erase(boxes.begin() + ptrdiff_t(b));
  }
}

void FrameDamage::outside(const std::vector<PixelBox>& boxes, int width, int height,
                          std::vector<PixelBox>& pieces) {
  pieces.clear();
  if (width <= 0 || height <= 0) return;
  // Bands between the boxes' top and bottom edges; in each, the runs of
  // columns no box covers.
  std::vector<int> ys{0, height};
  // The edges of every box become band borders, so within a band a box spans the full height or is
  // absent. In a 100x100 frame, a box from (20, 30) to (60, 50) gives bands 0-30, 30-50 and
  // 50-100, and four pieces, two of them beside the box.
  for (const PixelBox& b : boxes) {
    if (b.isEmpty()) continue;
    ys.push_back(std::clamp(b.y0, 0, height));
    ys.push_back(std::clamp(b.y1, 0, height));
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<std::pair<int, int>> covered;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int y0 = ys[i], y1 = ys[i + 1];
    covered.clear();
    for (const PixelBox& b : boxes)
      if (!b.isEmpty() && b.y0 <= y0 && b.y1 >= y1)
        covered.emplace_back(std::clamp(b.x0, 0, width), std::clamp(b.x1, 0, width));
    // Sorted by left edge, the runs can be swept once; x is the furthest column covered so far,
    // which handles overlapping boxes.
    std::sort(covered.begin(), covered.end());
    int x = 0;
    for (const auto& [c0, c1] : covered) {
      if (c0 > x) pieces.push_back({x, y0, c0, y1});
      x = std::max(x, c1);
    }
    if (x < width) pieces.push_back({x, y0, width, y1});
  }
}

FrameDamage::Result FrameDamage::compare(const Frame& frame, const std::vector<GlCommand>& commands,
                                         const std::vector<GpuVertex>& vertices,
                                         const std::vector<TextureWrite>& writes) const {
  Result whole;
  if (!kept_ || !sameFrame(frame, frame_)) return whole;
  std::vector<Unit>& now = scratch_;
  unitsOf(commands, now);
  const std::vector<Unit>& before = units_;

  // A triangle drawn alike in both frames, whose texels were not written since.
  auto same = [&](const Unit& a, const Unit& b) {
    if (a.op != b.op) return false;
    if (a.op != GlOp::Draw) return true;
    if (a.texture != b.texture || a.blend != b.blend) return false;
    const GpuVertex* va = &vertices_[a.first];
    const GpuVertex* vb = &vertices[b.first];
    // Compares bits, which works because GpuVertex has no padding. Values equal but stored
    // differently, such as 0 and -0, merely add damage.
    if (std::memcmp(va, vb, 3 * sizeof(GpuVertex)) != 0) return false;
    for (const TextureWrite& w : writes) {
      if (w.texture != b.texture) continue;
      const float u0 = std::min({vb[0].u, vb[1].u, vb[2].u});
      const float u1 = std::max({vb[0].u, vb[1].u, vb[2].u});
      const float v0 = std::min({vb[0].v, vb[1].v, vb[2].v});
      const float v1 = std::max({vb[0].v, vb[1].v, vb[2].v});
      // Filtering reads at most half a texel beyond the coordinates, and the
      // writes are a texel wider each side: touching edges read nothing written.
      if (u0 < w.u1 && w.u0 < u1 && v0 < w.v1 && w.v0 < v1) return false;
    }
    return true;
  };
  Result result;
  result.whole = false;
  const auto most = int64_t(kWholeShare * double(frame.width) * double(frame.height));
  // Adds what a unit covers; false when that is everything.
  auto damage = [&](const Unit& u, const Frame& f, const std::vector<GpuVertex>& from) {
    if (u.op != GlOp::Draw) return false;
    PixelBox box;
    if (!boundsOf(f, &from[u.first], 3, box)) return false;
    if (box.isEmpty()) return true;  // off screen
    add(result.boxes, box);
    // An early way out that looks at the last box alone; the sum at the end covers the others.
    return result.boxes.back().area() <= most;
  };

  // What both frames begin and end with alike; between, triangles paired one
  // to one when both frames have as many there, else all of them.
  size_t head = 0;
  const size_t shorter = std::min(before.size(), now.size());
  while (head < shorter && same(before[head], now[head])) ++head;
  // The tail is limited to what the head left over, so no unit is matched twice. With one triangle
  // inserted at index 2 of five, head is 2 and tail 3, leaving just the new one.
  size_t tail = 0;
  while (tail < shorter - head &&
         same(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
    ++tail;
  const size_t oldEnd = before.size() - tail, newEnd = now.size() - tail;
  if (oldEnd - head == newEnd - head) {
    for (size_t i = head; i < newEnd; ++i) {
      if (same(before[i], now[i])) continue;
      if (!damage(before[i], frame_, vertices_) || !damage(now[i], frame, vertices)) return whole;
    }
  } else {
    // Without pairing, a clip step anywhere in either middle part makes the result whole, even if
    // both frames have it.
    for (size_t i = head; i < oldEnd; ++i)
      if (!damage(before[i], frame_, vertices_)) return whole;
    for (size_t i = head; i < newEnd; ++i)
      if (!damage(now[i], frame, vertices)) return whole;
  }
  // Overlapping boxes count twice here, which can only tip the choice towards the whole frame.
  int64_t area = 0;
  for (const PixelBox& b : result.boxes) area += b.area();
  if (area > most) return whole;
  return result;
}

void FrameDamage::keep(const Frame& frame, const std::vector<GlCommand>& commands,
                       std::vector<GpuVertex>& vertices) {
  frame_ = frame;
  unitsOf(commands, units_);
  // The stored units index into these vertices, so both must come from the same frame.
  vertices_.swap(vertices);
  kept_ = true;
}

void FrameDamage::presented(const Result& damage) {
  presented_.insert(presented_.begin(), damage);
  if (presented_.size() > kMostAge - 1) presented_.resize(kMostAge - 1);
}

FrameDamage::Result FrameDamage::sinceAge(const Result& own, int age, int width, int height) const {
  Result whole;
  if (own.whole || age <= 0 || size_t(age - 1) > presented_.size()) return whole;
  Result result = own;
  // Age 1 needs no history; age 3 adds entries 0 and 1, the two frames presented since that
  // buffer's picture.
  for (size_t i = 0; i + 1 < size_t(age); ++i) {
    if (presented_[i].whole) return whole;
    for (const PixelBox& b : presented_[i].boxes) add(result.boxes, b);
  }
  int64_t area = 0;
  for (const PixelBox& b : result.boxes) area += b.area();
  if (double(area) > kWholeShare * double(width) * double(height)) return whole;
  return result;
}

}  // namespace eng
