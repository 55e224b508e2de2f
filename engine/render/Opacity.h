#pragma once
// Which parts of a picture are fully transparent, fully opaque or neither, in
// square cells of texels. A cell counts as clear or opaque only when the
// texels one beyond its edges are too, so that a quad drawn over the cell with
// linear filtering samples nothing else: its clear cells need not be drawn at
// all and its opaque cells can be drawn without blending, to the same pixels.
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

struct OpacityMap {
  enum Kind : uint8_t { kClear, kOpaque, kMixed };
  int width = 0, height = 0;  // texels
  int cell = 0;               // texels a side
  int cols = 0, rows = 0;
  std::vector<uint8_t> kinds;  // cols * rows, row by row from the top

  Kind at(int col, int row) const { return Kind(kinds[size_t(row) * cols + col]); }
  // True when some cell is clear or opaque: drawing it cell by cell saves something.
  bool worthSplitting() const;
};

// From premultiplied RGBA8 rows, packed, from the top; null for an empty picture.
std::shared_ptr<const OpacityMap> opacityOf(const uint8_t* rgba, int width, int height,
                                            int cell = 32);

}  // namespace eng
