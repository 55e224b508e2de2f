// Text rasterisation: the system font covers every language of the game,
// lines are centred, a missing font falls back to the system font.
#include "engine/render/Fonts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace {

eng::TextImage draw(const std::string& text, const std::string& font = "arial",
                    bool system = true) {
  return eng::Fonts::instance().render(font, system, 32, text);
}

// Ink per column, to compare glyph shapes.
std::vector<int> inkColumns(const eng::TextImage& image) {
  std::vector<int> columns(image.width, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      columns[x] += image.rgba[(size_t(y) * image.width + x) * 4 + 3];
  return columns;
}

TEST(Fonts, SystemFontResolvesToAnInstalledFile) {
  const std::string file = eng::Fonts::instance().resolveSystemFont("arial");
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

// Every letter the game's languages need is drawn from a real glyph, not the
// box a font shows for a letter it lacks (a private-use code point has none).
TEST(Fonts, SystemFontDrawsEveryLanguage) {
  const auto missing = inkColumns(draw("\xF4\x8F\xBF\xBD"));  // U+10FFFD
  const char* letters[] = {
      "A",             // English
      "\xC5\xB3",      // Lithuanian u with ogonek
      "\xC4\x97",      // Lithuanian e with dot
      "\xC5\x82",      // Polish l with stroke
      "\xC5\xBC",      // Polish z with dot
      "\xD0\x96",      // Cyrillic Zhe
      "\xE3\x81\x82",  // Hiragana a
      "\xE3\x82\xA2",  // Katakana a
      "\xED\x95\x9C",  // Hangul han
      "\xE8\xAF\xAD",  // simplified Chinese yu
      "\xE9\xAB\x94",  // traditional Chinese ti
  };
  for (const char* letter : letters) {
    const auto image = draw(letter);
    ASSERT_GT(image.width, 0) << letter;
    EXPECT_NE(inkColumns(image), missing) << letter;
  }
}

TEST(Fonts, GlyphsAreWhiteWithCoverageInAlpha) {
  const auto image = draw("Hg");
  ASSERT_GT(image.width, 0);
  int covered = 0;
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    if (image.rgba[i + 3] == 0) continue;
    ++covered;
    EXPECT_EQ(image.rgba[i], 255);
    EXPECT_EQ(image.rgba[i + 1], 255);
    EXPECT_EQ(image.rgba[i + 2], 255);
  }
  EXPECT_GT(covered, 50);
}

TEST(Fonts, LinesAreStackedAndCentred) {
  const auto one = draw("WWWW");
  const auto two = draw("WWWW\nI");
  EXPECT_EQ(two.width, one.width);
  EXPECT_GT(two.height, one.height * 3 / 2);
  // The short second line sits in the middle: its ink is balanced left and right.
  int left = 0, right = 0;
  for (int y = two.height - one.height / 2; y < two.height; ++y)
    for (int x = 0; x < two.width; ++x)
      (x < two.width / 2 ? left : right) += two.rgba[(size_t(y) * two.width + x) * 4 + 3];
  ASSERT_GT(left + right, 0);
  EXPECT_NEAR(double(left) / (left + right), 0.5, 0.15);
}

TEST(Fonts, EmptyTextHasNoSize) {
  const auto image = draw("");
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.height, 0);
}

TEST(Fonts, MissingFontFileFallsBackToTheSystemFont) {
  eng::setAssetsRoot(std::filesystem::temp_directory_path());
  const auto fallback = draw("Crateloft", "fonts/no such font.ttf", false);
  const auto system = draw("Crateloft");
  ASSERT_GT(fallback.width, 0);
  EXPECT_EQ(fallback.width, system.width);
  EXPECT_EQ(fallback.rgba, system.rgba);
}

// A font file cut short draws like a missing one, and says so once.
TEST(Fonts, ATruncatedFontFileFallsBackToTheSystemFontAndIsLogged) {
  const auto dir = std::filesystem::temp_directory_path() / ("crateloft-fonts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "fonts");
  {
    std::ifstream in(std::filesystem::path(CRATELOFT_TEST_ASSETS) / "fonts" / "DIGITALDREAM.ttf",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    std::ofstream(dir / "fonts" / "cut.ttf", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  }
  std::vector<std::string> logged;
  eng::setLogSink([&](const std::string& tag, const std::string& line) { logged.push_back(tag + ": " + line); });
  eng::setAssetsRoot(dir);
  const auto cut = draw("00:42", "fonts/cut.ttf", false);
  const auto again = draw("12:00", "fonts/cut.ttf", false);
  eng::setLogSink(nullptr);
  const auto system = draw("00:42");
  std::filesystem::remove_all(dir);
  ASSERT_GT(cut.width, 0);
  EXPECT_EQ(cut.rgba, system.rgba);
  EXPECT_GT(again.width, 0);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("cut.ttf"), std::string::npos) << logged[0];
}

TEST(Fonts, BrokenTextStillDraws) {
  // A stray continuation byte and a cut-off sequence: the rest of the text is kept.
  const auto image = draw(
      "ab\x80"
      "cd\xE3\x81");
  EXPECT_GT(image.width, draw("abcd").width);
}

}  // namespace
