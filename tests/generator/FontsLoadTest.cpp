// The generated fonts open in the text renderer the game draws its labels with.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Opens each font through SDL_ttf and checks its glyphs and text widths. The fixture starts and
// stops the library around every test, so a test closes its font before it returns.
class Fonts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }

  static TTF_Font* open(const std::string& name, int size) {
    return TTF_OpenFont((std::filesystem::path(CRATELOFT_ASSETS_DIR) / name).string().c_str(),
                        size);
  }
  static int width(TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, text, &w, &h), 0) << TTF_GetError();
    EXPECT_GT(h, 0);
    return w;
  }
};

TEST_F(Fonts, CountdownKeepsItsWidthWhileItRuns) {
  TTF_Font* font = open("fonts/DIGITALDREAM.ttf", 80);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  for (char c : std::string("0123456789:$+- ")) EXPECT_TRUE(TTF_GlyphIsProvided(font, c)) << c;
  const int w = width(font, "10:00");
  EXPECT_GT(w, 0);
  // Equal widths keep the countdown from shifting as its digits change; "01:11" would come out
  // narrower in a font with a slim 1.
  for (const char* t : {"09:59", "01:11", "00:00", "88:88"}) EXPECT_EQ(width(font, t), w) << t;
  TTF_CloseFont(font);
}

TEST_F(Fonts, MarkerFontDrawsPricesAndLetters) {
  TTF_Font* font = open("fonts/Marker Felt.ttf", 66);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  for (char c : std::string("0123456789$+#-AZaz")) EXPECT_TRUE(TTF_GlyphIsProvided(font, c)) << c;
  // Guards against digits that exist but take up no width.
  EXPECT_GT(width(font, "120$"), width(font, "0$"));
  TTF_CloseFont(font);
}

}  // namespace
