// Screenshots: the PNG writer's pixels read back through SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/platform/Png.h"

namespace {

// Sends a small generated image through writePng and a separate decoder, then checks that writePng
// returns false on bad input.
TEST(Png, WritesPixelsThatReadBackExactly) {
  const int w = 5, h = 3;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  // The 60 bytes all differ, since 37 is odd and the sum wraps at 256, so swapped channels or rows
  // show up; alpha varies too (byte 3 is 122).
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37 + 11);
  const auto file = std::filesystem::path(RENDER_TEST_OUTPUT_DIR) / "written.png";
  ASSERT_TRUE(eng::writePng(file.string(), rgba, w, h));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the order of rgba.
  SDL_Surface* rgbaSurface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  ASSERT_NE(rgbaSurface, nullptr);
  ASSERT_EQ(rgbaSurface->w, w);
  ASSERT_EQ(rgbaSurface->h, h);
  // Rows are stepped by pitch, which may exceed w * 4.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x)
      EXPECT_EQ(static_cast<const uint8_t*>(rgbaSurface->pixels)[y * rgbaSurface->pitch + x],
                rgba[size_t(y) * w * 4 + x])
          << "byte " << x << " of row " << y;
  SDL_FreeSurface(rgbaSurface);
}

TEST(Png, RefusesTooFewPixelsAndUnwritableFiles) {
  std::vector<uint8_t> rgba(4 * 4 * 4, 255);
  // 5 x 4 pixels need 80 bytes; rgba holds 64.
  EXPECT_FALSE(eng::writePng((std::filesystem::path(RENDER_TEST_OUTPUT_DIR) / "short.png").string(),
                             rgba, 5, 4));
  // Here the size matches, leaving only the path to fail.
  EXPECT_FALSE(eng::writePng("/nonexistent-folder/x.png", rgba, 4, 4));
}

}  // namespace
