// Pictures made smaller as they are decoded: each texel the area average of
// the stored pixels under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Resample.h"

namespace {

TEST(KeptSize, FollowsTheScaleAndStaysWithinOneAndTheStoredSize) {
  struct Case {
    int stored;
    float scale;
    int kept;
  };
  for (const Case& c : {Case{2048, 0.625f, 1280}, Case{1536, 0.46875f, 720}, Case{900, 0.62667f, 564},
                        Case{10, 0.01f, 1}, Case{100, 1.5f, 100}, Case{100, 1.0f, 100},
                        Case{0, 0.5f, 0}})
    EXPECT_EQ(eng::keptSize(c.stored, c.scale), c.kept) << c.stored << " at " << c.scale;
}

// Five pixels into two: each texel covers two and a half of them.
TEST(ShrinkPixels, WeighsEachPixelByTheShareOfItUnderTheTexel) {
  const uint8_t row[5 * 4] = {0,   0, 0, 255, 50,  0, 0, 255, 100, 0, 0,
                              255, 150, 0, 0, 255, 200, 0, 0, 255};
  uint8_t out[2 * 4] = {};
  eng::shrinkPixels(row, 5, 1, sizeof row, 4, out, 2, 1);
  EXPECT_EQ(out[0], 40);   // (0 + 50 + 100 / 2) / 2.5
  EXPECT_EQ(out[4], 160);  // (100 / 2 + 150 + 200) / 2.5
  EXPECT_EQ(out[3], 255);
  EXPECT_EQ(out[7], 255);
}

// Rows of three bytes a pixel (a JPEG's), padded, become opaque RGBA.
TEST(ShrinkPixels, ThreeChannelRowsGetFullAlpha) {
  const size_t pitch = 8;  // two pixels of three bytes and two bytes of padding
  std::vector<uint8_t> rgb(pitch * 2, 77);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = &rgb[size_t(y) * pitch + size_t(x) * 3];
      p[0] = uint8_t(40 * (x + 2 * y)), p[1] = 10, p[2] = 200;
    }
  uint8_t out[4] = {};
  eng::shrinkPixels(rgb.data(), 2, 2, pitch, 3, out, 1, 1);
  EXPECT_EQ(out[0], 60);  // (0 + 40 + 80 + 120) / 4
  EXPECT_EQ(out[1], 10);
  EXPECT_EQ(out[2], 200);
  EXPECT_EQ(out[3], 255);
}

// A picture that is clear on the left and opaque on the right, shrunk by a
// ratio that is no whole number: wholly clear texels stay exactly clear,
// wholly opaque ones exactly opaque (the renderer leaves out the first and
// draws the second without blending), and no colour exceeds its alpha.
TEST(ShrinkPixels, ClearStaysClearOpaqueStaysOpaque) {
  const int w = 2048, h = 64, dw = 1280, dh = 30;
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      const bool opaque = x >= 1000;
      p[0] = opaque ? uint8_t(x * 7) : 0, p[1] = opaque ? uint8_t(y * 3) : 0;
      p[2] = opaque ? 250 : 0, p[3] = opaque ? 255 : 0;
    }
  std::vector<uint8_t> out(size_t(dw) * dh * 4);
  eng::shrinkPixels(px.data(), w, h, size_t(w) * 4, 4, out.data(), dw, dh);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      const uint8_t* p = &out[(size_t(y) * dw + x) * 4];
      const double left = x * 1.6, right = (x + 1) * 1.6;  // the stored columns it covers
      if (right <= 1000) {
        EXPECT_EQ(p[3], 0) << x;
      }
      if (left >= 1000) {
        EXPECT_EQ(p[3], 255) << x;
        EXPECT_EQ(p[2], 250) << x;
      }
      EXPECT_LE(p[0], p[3]);
      EXPECT_LE(p[2], p[3]);
    }
}

}  // namespace
