/*
 * Sorts a picture's cells by the range of their alpha. opacityOf first reduces each texel row to a
 * lowest and highest alpha per cell column, then merges those rows over each cell's height.
 * worthSplitting reads the finished map.
 */
#include "engine/render/Opacity.h"

#include <algorithm>

namespace eng {

bool OpacityMap::worthSplitting() const {
  return std::any_of(kinds.begin(), kinds.end(), [](uint8_t k) { return k != kMixed; });
}

std::shared_ptr<const OpacityMap> opacityOf(const uint8_t* rgba, int width, int height, int cell) {
  if (!rgba || width <= 0 || height <= 0 || cell <= 0) return nullptr;
  auto map = std::make_shared<OpacityMap>();
  map->width = width;
  map->height = height;
  map->cell = cell;
  // Rounded up, so a partial last cell counts: width 70 with cell 32 gives 101 / 32 = 3 columns.
  map->cols = (width + cell - 1) / cell;
  map->rows = (height + cell - 1) / cell;
  const int cols = map->cols;
  // The lowest and highest alpha of each texel row over each cell's columns
  // and one column either side.
  std::vector<uint8_t> rowLow(size_t(height) * cols), rowHigh(size_t(height) * cols);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba + size_t(y) * width * 4;
    for (int c = 0; c < cols; ++c) {
      // At that size column 1 reads texels 31 to 64; the clamps keep the outer columns inside the
      // row.
      const int x0 = std::max(0, c * cell - 1), x1 = std::min(width, (c + 1) * cell + 1);
      uint8_t low = 255, high = 0;
      for (int x = x0; x < x1; ++x) {
        const uint8_t a = row[size_t(x) * 4 + 3];
        low = std::min(low, a);
        high = std::max(high, a);
      }
      rowLow[size_t(y) * cols + c] = low;
      rowHigh[size_t(y) * cols + c] = high;
    }
  }
  map->kinds.resize(size_t(cols) * map->rows);
  for (int r = 0; r < map->rows; ++r) {
    const int y0 = std::max(0, r * cell - 1), y1 = std::min(height, (r + 1) * cell + 1);
    for (int c = 0; c < cols; ++c) {
      uint8_t low = 255, high = 0;
      for (int y = y0; y < y1; ++y) {
        low = std::min(low, rowLow[size_t(y) * cols + c]);
        high = std::max(high, rowHigh[size_t(y) * cols + c]);
      }
      // A highest alpha of 0 means every texel read was 0; a lowest of 255 means all were 255.
      map->kinds[size_t(r) * cols + c] = high == 0    ? OpacityMap::kClear
                                         : low == 255 ? OpacityMap::kOpaque
                                                      : OpacityMap::kMixed;
    }
  }
  return map;
}

}  // namespace eng
