#pragma once
// Pictures made smaller for a screen that shows them smaller: every texel of
// the result is the average of the stored pixels it covers, each weighted by
// how much of it lies under the texel (a box over the area), so the result is
// what the eye would see of the full picture at that size, with no pixel
// skipped and none counted twice.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// The texels a side of a picture `stored` pixels long kept at `scale` of its
// size (at most 1): never fewer than one, never more than stored.
int keptSize(int stored, float scale);

// `src` (sw x sh pixels, `pitch` bytes a row, `channels` 3 for RGB or 4 for
// premultiplied RGBA) into `dst`, dw x dh premultiplied RGBA texels packed row
// by row from the top, with dw <= sw and dh <= sh. Three-channel pictures get
// full alpha. Fully opaque and fully clear areas stay exactly so.
void shrinkPixels(const uint8_t* src, int sw, int sh, size_t pitch, int channels, uint8_t* dst,
                  int dw, int dh);

// The same, fed the stored rows one at a time from the top as a decoder
// produces them: it holds two rows of sums, never the whole stored picture.
// Gives the same texels as shrinkPixels.
class RowShrinker {
 public:
  RowShrinker(int sw, int sh, int channels, uint8_t* dst, int dw, int dh);
  // The next stored row, sw * channels bytes; rows past the last are ignored.
  void addRow(const uint8_t* row);
  bool finished() const { return nextRow_ >= sh_; }

  // The stored pixels an output texel covers along one side, and how much of
  // each (the weights of a texel add up to one).
  struct Taps {
    std::vector<int> first, count, offset;  // offset: where texel i's weights start
    std::vector<float> weight;
  };

 private:
  int sh_, channels_, dw_, dh_;
  uint8_t* dst_;
  Taps across_, down_;
  std::vector<float> sums_[2];  // the rows of output row `row_` and the one after
  int row_ = 0, nextRow_ = 0;
};

// Straight colour to premultiplied alpha.
inline uint8_t premultiply(uint8_t c, uint8_t a) {
  return uint8_t((unsigned(c) * a + 127) / 255);
}

// Premultiplies `count` pixels of straight RGBA in place (opaque ones stay as
// they are); true when every one is opaque.
bool premultiplyRow(uint8_t* rgba, size_t count);

}  // namespace eng
