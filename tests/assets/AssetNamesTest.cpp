// The helpers the asset checks stand on, on small fixtures.
#include <gtest/gtest.h>

#include "AssetNames.h"

using namespace assets;

TEST(Manifest, ParsesRowsAndReportsMalformedLines) {
  std::vector<std::string> errors;
  // The parser keeps good rows and collects one message per bad one, so a broken line does not
  // stop those after it. Line e.jpeg checks this: it comes after four bad rows and must still be
  // returned.
  auto rows = parseManifest(
      "name\twidth\theight\tnotes\n"
      "a.png\t10\t20\tok\n"
      "b.png\t10\t20\n"         // a column missing
      "c.png\t0\t20\tzero\n"    // no size
      "d.png\tten\t20\tword\n"  // not a number
      "\t10\t20\tno name\n"     // empty name
      "e.jpeg\t320\t320\t\n",   // empty notes are fine
      errors);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "a.png");
  EXPECT_EQ(rows[0].width, 10);
  EXPECT_EQ(rows[0].height, 20);
  EXPECT_EQ(rows[1].name, "e.jpeg");
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].rfind("line 3:", 0), 0u);
  EXPECT_EQ(errors[3].rfind("line 6:", 0), 0u);
}

TEST(Manifest, WrongHeaderIsAnError) {
  std::vector<std::string> errors;
  parseManifest("file\tw\th\n", errors);
  ASSERT_EQ(errors.size(), 1u);
}

TEST(PictureLiterals, FindsNamesButNotBareExtensionsOrOtherFiles) {
  const std::string source = R"src(
    auto a = load("wallet.png");          // a name
    snprintf(buf, n, "items/%i.jpeg", k); // a pattern
    if (ends_with(name, ".png")) {}       // an extension, not a name
    play("audio/coin.wav");
    const char* s = "say \"hi\".png";
    // "slot.jpg" in a comment counts too
  )src";
  // Names come back in source order and patterns are kept unexpanded. The literal with escaped
  // quotes must yield nothing, although it ends in .png.
  EXPECT_EQ(pictureLiterals(source),
            (std::vector<std::string>{"wallet.png", "items/%i.jpeg", "slot.jpg"}));
}

TEST(ExpandPictureName, PatternsExpandOverTheirRanges) {
  struct Case {
    const char* literal;
    size_t count;
    const char* first;
    const char* last;
  };
  // Both ends and the count are checked because the tier numbers have gaps: 11 to 34 spans 24
  // numbers, yet only 12 names are expected.
  const Case cases[] = {
      {"items/%i.jpeg", 1080, "items/1.jpeg", "items/1080.jpeg"},
      {"items/%d.jpeg", 1080, "items/1.jpeg", "items/1080.jpeg"},
      {"itemsBig/%i.png", 105, "itemsBig/1.png", "itemsBig/105.png"},
      {"boxes/box_%i.png", 68, "boxes/box_1.png", "boxes/box_68.png"},
      {"opponent_%i.png", 6, "opponent_1.png", "opponent_6.png"},
      {"specials/tier%i.png", 12, "specials/tier11.png", "specials/tier34.png"},
      {"specials/tier%i_gray.png", 8, "specials/tier11_gray.png", "specials/tier24_gray.png"},
      {"gate.png", 1, "gate.png", "gate.png"},
  };
  for (const auto& c : cases) {
    // Starts true so that the check below also proves the call clears the flag for a known
    // pattern.
    bool unknown = true;
    auto names = expandPictureName(c.literal, unknown);
    EXPECT_FALSE(unknown) << c.literal;
    ASSERT_EQ(names.size(), c.count) << c.literal;
    EXPECT_EQ(names.front(), c.first);
    EXPECT_EQ(names.back(), c.last);
  }
}

TEST(ExpandPictureName, PatternOfUnknownRangeIsFlagged) {
  bool unknown = false;
  // An empty list alone would look like nothing to check; the flag lets the manifest tests report
  // such a pattern instead of passing over it.
  EXPECT_TRUE(expandPictureName("cards/%s_%s.png", unknown).empty());
  EXPECT_TRUE(unknown);
}

TEST(ImageSize, ReadsPngAndJpegHeaders) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                   0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x03, 0x84,
                                   0,    0,   0x01, 0x7c, 8,    6,    0,    0,    0};
  // The result is width first: 0x0384 is 3 * 256 + 132 = 900, and 0x017c is 256 + 124 = 380.
  EXPECT_EQ(imageSize(png), std::make_pair(900, 380));
  // SOI, an APP0 segment, then a baseline SOF0 with height 280 and width 320.
  std::vector<std::uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0,    4,    'J',  'F', 0xff,
                                    0xc0, 0,    17,   8,    0x01, 0x18, 0x01, 0x40};
  // A JPEG frame header stores height before width, so the reader has to swap them to return 320
  // by 280.
  EXPECT_EQ(imageSize(jpeg), std::make_pair(320, 280));
  // Cut short or not a picture at all.
  EXPECT_FALSE(imageSize(std::vector<std::uint8_t>(png.begin(), png.begin() + 20)));
  // These 12 bytes stop after the frame segment's length, before either dimension. The 20 PNG
  // bytes above hold the width but not the height.
  EXPECT_FALSE(imageSize(std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 12)));
  EXPECT_FALSE(imageSize({'G', 'I', 'F', '8', '9', 'a'}));
}
