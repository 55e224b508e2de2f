#include "engine/render/DrawOrder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FrameDamage.h"

namespace eng {

bool pixelReach(const Mat4& projection, int width, int height, const GpuVertex* v,
                size_t count, PixelBox& box) {
  FrameDamage::DeviceBounds b;
  if (!FrameDamage::deviceBounds(projection, v, count, b)) return false;
  if (count == 0) {
    box = {};
    return true;
  }
  // A pixel p is lit when its centre p + 0.5 falls inside; the margin stands
  // for the rasteriser's fixed-point snapping of the corners.
  constexpr float kMargin = 1.0f / 64;
  auto first = [](float ndc, int size) {
    const float at = (ndc * 0.5f + 0.5f) * float(size);
    return int(std::clamp(std::ceil(at - 0.5f - kMargin), -1.0f, float(size) + 1));
  };
  auto past = [](float ndc, int size) {
    const float at = (ndc * 0.5f + 0.5f) * float(size);
    return int(std::clamp(std::floor(at - 0.5f + kMargin) + 1, -1.0f, float(size) + 1));
  };
  box = {std::max(first(b.x0, width), 0), std::max(first(b.y0, height), 0),
         std::min(past(b.x1, width), width), std::min(past(b.y1, height), height)};
  return true;
}

std::vector<uint32_t> replayOrder(const std::vector<GlCommand>& commands,
                                  const std::vector<PixelBox>& reach,
                                  const std::vector<bool>& known, size_t lookBack) {
  std::vector<uint32_t> order;
  order.reserve(commands.size());
  size_t runStart = 0;  // where the current run of draws begins in `order`
  for (uint32_t i = 0; i < commands.size(); ++i) {
    const GlCommand& c = commands[i];
    if (c.op != GlOp::Draw) {
      order.push_back(i);
      runStart = order.size();
      continue;
    }
    // Back from the end of the run: the first like draw found takes this one
    // right after it, unless a draw on the way reaches its pixels.
    size_t at = order.size();
    if (known[i]) {
      const size_t stop = order.size() - std::min(order.size() - runStart, lookBack);
      for (size_t k = order.size(); k > stop; --k) {
        const uint32_t j = order[k - 1];
        const GlCommand& o = commands[j];
        if (o.texture == c.texture && o.blend == c.blend) {
          at = k;
          break;
        }
        if (!known[j] || reach[j].meets(reach[i])) break;
      }
    }
    order.insert(order.begin() + std::ptrdiff_t(at), i);
  }
  return order;
}

}  // namespace eng
