/*
 * Finds the convex shape of the solid pixels inside a rectangle of a picture. The first request
 * decodes the picture on the calling thread, scans sampled rows inward from both sides and passes
 * the edges found to the hull. The result, even an empty one, is kept in a map that answers later
 * calls.
 */
#include "engine/render/PictureOutline.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/platform/Files.h"
#include "engine/render/PictureDecoder.h"

namespace eng {

namespace {

double cross(Vec2 o, Vec2 a, Vec2 b) {
  return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
}

}  // namespace

// Andrew's monotone chain; counter-clockwise, no repeated first point.
std::vector<Vec2> convexHull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  std::vector<Vec2> hull(2 * p.size());
  size_t k = 0;
  // Lower chain, left to right: the last point goes when it makes no left turn, so points along a
  // straight edge go too.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // Upper chain, from right to left; t keeps the pops from reaching into the finished lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
    hull[k++] = p[i - 1];
  }
  hull.resize(k - 1);
  return hull;
}

namespace {

std::vector<Vec2> readOutline(const std::string& picture, Rect rect) {
  const DecodedPicture d = decodePicture(assetPath(picture).string());
  if (!d.pixels || d.width <= 0 || d.height <= 0 || d.opaque) return {};
  const int x0 = std::clamp(int(rect.minX()), 0, d.width),
            x1 = std::clamp(int(rect.maxX()), 0, d.width);
  const int y0 = std::clamp(int(rect.minY()), 0, d.height),
            y1 = std::clamp(int(rect.maxY()), 0, d.height);
  auto solid = [&](int x, int y) {
    return d.pixels[(size_t(y) * size_t(d.width) + size_t(x)) * 4 + 3] >= 128;
  };
  // The first and last solid pixel of each row (every row of a small
  // picture, about 128 rows of a big one) are enough for a convex outline.
  const int step = std::max(1, (y1 - y0) / 128);
  std::vector<Vec2> points;
  bool cornersSolid = true;
  for (int y = y0; y < y1; y += step) {
    int left = x0;
    while (left < x1 && !solid(left, y)) ++left;
    if (left == x1) {
      cornersSolid = false;
      continue;
    }
    int right = x1 - 1;
    while (right > left && !solid(right, y)) --right;
    if (left != x0 || right != x1 - 1) cornersSolid = false;
    // Rows count downwards, the outline upwards: with maxY 50 and step 1, row 10 spans 40 down to
    // 39.
    const float top = float(rect.maxY() - y), bottom = float(rect.maxY() - y - step);
    for (float yy : {top, bottom}) {
      points.emplace_back(float(left) - rect.minX(), yy);
      points.emplace_back(float(right + 1) - rect.minX(), yy);
    }
  }
  if (cornersSolid || points.empty()) return {};
  // With a step above 1 the last sampled row can reach past the rectangle's bottom, giving a
  // negative y.
  for (Vec2& p : points) p.y = std::clamp(p.y, 0.0f, rect.size.height);
  return convexHull(std::move(points));
}

}  // namespace

const std::vector<Vec2>& opaqueOutline(const std::string& picture, Rect rect) {
  using Key = std::tuple<std::string, float, float, float, float>;
  static std::map<Key, std::vector<Vec2>> cache;
  const Key key{picture, rect.minX(), rect.minY(), rect.size.width, rect.size.height};
  auto it = cache.find(key);
  // Map entries stay put when others are added, so references handed out earlier remain valid.
  if (it == cache.end()) it = cache.emplace(key, readOutline(picture, rect)).first;
  return it->second;
}

}  // namespace eng
