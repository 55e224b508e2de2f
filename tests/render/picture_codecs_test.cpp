// Big pictures decoded straight at the size they are kept at give the texels
// the whole-picture decode and the area average give, and what that path
// does not take still decodes the long way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/PictureCodecs.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Resample.h"

namespace {

// The texels the long way gives: the stored picture whole, premultiplied,
// then made smaller.
std::vector<uint8_t> shrunkTheLongWay(const std::string& path, int w, int h) {
  const eng::DecodedPicture whole = eng::decodePicture(path);
  EXPECT_TRUE(whole.pixels) << path << ": " << whole.error;
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  if (whole.pixels)
    eng::shrinkPixels(whole.pixels, whole.width, whole.height, size_t(whole.width) * 4, 4,
                      out.data(), w, h);
  return out;
}

int largestDifference(const uint8_t* a, const std::vector<uint8_t>& b) {
  int most = 0;
  for (size_t i = 0; i < b.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

TEST(DecodeSmaller, GamePicturesMatchTheWholeDecodeMadeSmaller) {
  if (!eng::canDecodeSmaller()) GTEST_SKIP() << "this build has no codec headers";
  struct Case {
    const char* file;
    float scale;
    int most;  // the largest difference allowed, of 255
  };
  // The storage (clear, opaque and soft edges) and a JPEG background, at the
  // screen scales of 1280x720 and 1024x768 and one between the eighths.
  const Case cases[] = {{"background_storage.png", 0.625f, 0}, {"background_storage.png", 0.5f, 0},
                        {"gate.png", 0.3f, 0},                 {"hanoiBackground.jpg", 0.625f, 2},
                        {"hanoiBackground.jpg", 0.5f, 2},      {"hanoiBackground.jpg", 0.3f, 2},
                        {"blackJackBackground.jpg", 0.25f, 2}};
  for (const Case& c : cases) {
    const std::string path = std::string(CRATELOFT_TEST_ASSETS) + "/" + c.file;
    const eng::DecodedPicture whole = eng::decodePicture(path);
    ASSERT_TRUE(whole.pixels) << path << ": " << whole.error;
    const int w = eng::keptSize(whole.width, c.scale), h = eng::keptSize(whole.height, c.scale);
    eng::DecodedPicture small;
    ASSERT_TRUE(eng::decodeSmaller(path, w, h, small)) << c.file << " at " << c.scale;
    EXPECT_EQ(small.width, w);
    EXPECT_EQ(small.height, h);
    EXPECT_EQ(small.storedWidth, whole.width);
    EXPECT_EQ(small.storedHeight, whole.height);
    EXPECT_EQ(small.opaque, whole.opaque) << c.file;
    EXPECT_EQ(bool(small.opacity), !whole.opaque) << c.file;
    EXPECT_LE(largestDifference(small.pixels, shrunkTheLongWay(path, w, h)), c.most)
        << c.file << " at " << c.scale;
    // And the decoder takes this way for them.
    const eng::DecodedPicture asked = eng::decodePicture(path, w, h);
    ASSERT_TRUE(asked.pixels) << asked.error;
    EXPECT_EQ(std::vector<uint8_t>(asked.pixels, asked.pixels + size_t(w) * h * 4),
              std::vector<uint8_t>(small.pixels, small.pixels + size_t(w) * h * 4));
  }
}

// Files this way does not take, and a size that is not smaller, go the
// image library's way and still come out at the size asked for.
TEST(DecodeSmaller, WhatItRefusesStillDecodesTheLongWay) {
  struct Case {
    std::string path;
    int w, h;
  };
  const std::string fixtures = ENGINE_FIXTURES_DIR;
  const Case cases[] = {{fixtures + "/stripes_24x20_interlaced.png", 10, 7},
                        {fixtures + "/plum_32x24_cmyk.jpeg", 13, 10},
                        {fixtures + "/red_37x19.png", 37, 19}};
  for (const Case& c : cases) {
    eng::DecodedPicture small;
    EXPECT_FALSE(eng::decodeSmaller(c.path, c.w, c.h, small)) << c.path;
    EXPECT_FALSE(small.pixels);
    const eng::DecodedPicture asked = eng::decodePicture(c.path, c.w, c.h);
    ASSERT_TRUE(asked.pixels) << c.path << ": " << asked.error;
    EXPECT_EQ(asked.width, c.w);
    EXPECT_EQ(asked.height, c.h);
    EXPECT_EQ(largestDifference(asked.pixels, shrunkTheLongWay(c.path, c.w, c.h)), 0) << c.path;
  }
}

// A picture cut short: the short way gives up without a crash, and the
// decoder reports the failure rather than pixels.
TEST(DecodeSmaller, ADamagedFileIsRefused) {
  const std::string from = std::string(CRATELOFT_TEST_ASSETS) + "/background_storage.png";
  std::ifstream in(from, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4000u);
  for (const char* name : {"cut.png", "cut.jpg"}) {
    std::string source = bytes;
    if (std::string(name) == "cut.jpg") {
      std::ifstream jpeg(std::string(CRATELOFT_TEST_ASSETS) + "/hanoiBackground.jpg",
                         std::ios::binary);
      source.assign(std::istreambuf_iterator<char>(jpeg), std::istreambuf_iterator<char>());
    }
    const std::string path = std::string(RENDER_TEST_OUTPUT_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary).write(source.data(), std::streamsize(source.size() / 2));
    eng::DecodedPicture small;
    EXPECT_FALSE(eng::decodeSmaller(path, 640, 480, small)) << name;
    EXPECT_FALSE(small.pixels) << name;
    std::remove(path.c_str());
  }
}

}  // namespace
