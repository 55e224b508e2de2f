#pragma once
// Pictures made smaller for a screen that shows them smaller: every texel of
// the result is the average of the stored pixels it covers, each weighted by
// how much of it lies under the texel (a box over the area), so the result is
// what the eye would see of the full picture at that size, with no pixel
// skipped and none counted twice.
#include <cstddef>
#include <cstdint>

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

}  // namespace eng
