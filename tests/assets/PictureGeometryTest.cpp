// Pictures whose pixels the code relies on: transparent openings, sprite
// sheets cut at fixed rectangles, button states that look different.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AssetNames.h"

namespace {

const std::string kAssets = CRATELOFT_ASSETS_DIR;

// The right and bottom edges are exclusive: x + w and y + h are the first column and row outside.
struct Rect {
  int x, y, w, h;
};

// A picture decoded to RGBA bytes, row by row from the top left.
class Picture {
 public:
  // A failed load or conversion leaves surface_ null. Callers must check ok() before using any
  // other method, since those dereference the surface unconditionally.
  explicit Picture(const std::string& name) {
    SDL_Surface* raw = IMG_Load((kAssets + "/" + name).c_str());
    if (!raw) return;
    // RGBA32 fixes the bytes in memory as R, G, B, A on either endianness, which px() and alpha()
    // depend on. The converted surface is a new one, so the loaded one is freed here and the new
    // one is owned by surface_.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    surface_.reset(rgba);
  }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  const Uint8* px(int x, int y) const {
    // Rows are stepped by pitch, in bytes, because a surface may pad them beyond width * 4.
    // Coordinates are not checked, so they must lie inside the picture.
    return static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
  }
  int alpha(int x, int y) const { return px(x, y)[3]; }
  // Opaque pixels (alpha > 16) inside r, sampled every `step` pixels.
  int opaqueIn(Rect r, int step = 1) const {
    // Counts samples, not area: with a step of 4, a fully opaque 300 by 300 rectangle gives 75 *
    // 75 = 5625.
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y += step)
      for (int x = r.x; x < r.x + r.w; x += step) n += alpha(x, y) > 16;
    return n;
  }

 private:
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> surface_;
};

bool inside(int x, int y, Rect r) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Mean absolute difference of colour (weighted by alpha) between two pictures of one size.
double meanDifference(const Picture& a, const Picture& b) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < a.height(); y += 2)
    for (int x = 0; x < a.width(); x += 2) {
      const Uint8* p = a.px(x, y);
      const Uint8* q = b.px(x, y);
      // Multiplying by alpha first makes colours hidden under transparent pixels count as nothing.
      // Dividing by 255 returns to the 0 to 255 scale: a channel of 200 at full alpha against a
      // transparent pixel adds 200.
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0;
      ++n;
    }
  return sum / (3.0 * n);
}

// Mean colour saturation (max - min channel) over the opaque pixels.
double meanSaturation(const Picture& p) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < p.height(); y += 2)
    for (int x = 0; x < p.width(); x += 2) {
      const Uint8* c = p.px(x, y);
      // Faint edge pixels are left out so they do not sway the mean. A kept pixel of 200, 150, 120
      // contributes 80, and a pure grey one 0.
      if (c[3] < 128) continue;
      sum += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
      ++n;
    }
  // A picture with no pixel opaque enough gives 0, the same as a grey one.
  return n ? sum / n : 0;
}

}  // namespace

TEST(PictureGeometry, StorageFacadeLeavesTheDoorOpenAndNothingElse) {
  Picture facade("background_storage.png");
  ASSERT_TRUE(facade.ok());
  Picture inside_("inside.png");
  ASSERT_TRUE(inside_.ok());
  // The interior is centred on the facade, so the opening is the interior's rectangle.
  Rect door{(facade.width() - inside_.width()) / 2, (facade.height() - inside_.height()) / 2,
            inside_.width(), inside_.height()};
  // One sample in 16 is tested, and anything above the faint alpha of 16 counts as blocking the
  // opening.
  EXPECT_EQ(facade.opaqueIn(door, 4), 0) << "the door opening must be transparent";
  int outsideOpaque = 0, outside = 0;
  for (int y = 0; y < facade.height(); y += 8)
    for (int x = 0; x < facade.width(); x += 8)
      if (!::inside(x, y, door)) {
        ++outside;
        // The wall needs full alpha, not merely above 16, so a half-transparent wall fails. It
        // also keeps a wholly transparent picture from passing on the door check alone.
        outsideOpaque += facade.alpha(x, y) == 255;
      }
  EXPECT_EQ(outsideOpaque, outside) << "the wall around the door must be opaque";
}

TEST(PictureGeometry, SlotMachineShowsTheReelsThroughItsWindow) {
  Picture back("slotMachinebackground.png");
  Picture cell("slot.jpg");
  ASSERT_TRUE(back.ok());
  ASSERT_TRUE(cell.ok());
  // Three reels of one cell width side by side around the centre, the payline
  // cell and half of each neighbour visible.
  int w = cell.width(), h = cell.height();
  // Two cell heights are one whole cell plus two halves. For a 100 by 80 cell on a 600 by 400
  // background, the window starts at 150, 120 and measures 300 by 160.
  Rect window{back.width() / 2 - 3 * w / 2, back.height() / 2 - h, 3 * w, 2 * h};
  EXPECT_EQ(back.opaqueIn(window, 4), 0) << "the reel window must be transparent";
  // Opposite corners must be solid, or an entirely transparent picture would satisfy the window
  // check.
  EXPECT_EQ(back.alpha(0, 0), 255);
  EXPECT_EQ(back.alpha(back.width() - 1, back.height() - 1), 255);
}

TEST(PictureGeometry, SheetCellsAreAllDrawnAndDistinct) {
  struct Sheet {
    const char* name;
    int cell, cols, rows;
  };
  for (const Sheet& s : {Sheet{"ticker.png", 300, 3, 3}, Sheet{"aprasymai.png", 512, 3, 2},
                         Sheet{"sounds.png", 192, 2, 1}}) {
    Picture p(s.name);
    ASSERT_TRUE(p.ok()) << s.name;
    // The exact size is required before cutting, because the cell rectangles below are read
    // without bounds checks.
    ASSERT_EQ(p.width(), s.cell * s.cols) << s.name;
    ASSERT_EQ(p.height(), s.cell * s.rows) << s.name;
    std::vector<std::vector<Uint8>> cells;
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.cols; ++c) {
        Rect rect{c * s.cell, r * s.cell, s.cell, s.cell};
        // Dividing by 16 gives the number of samples at step 4, and by 10 a tenth of them: a 300
        // pixel cell needs more than 562 opaque samples out of 5625.
        EXPECT_GT(p.opaqueIn(rect, 4), s.cell * s.cell / 16 / 10)
            << s.name << " cell " << cells.size();
        std::vector<Uint8> bytes;
        for (int y = rect.y; y < rect.y + rect.h; y += 3)
          for (int x = rect.x; x < rect.x + rect.w; x += 3)
            bytes.insert(bytes.end(), p.px(x, y), p.px(x, y) + 4);
        // Each cell is compared with all earlier ones and stored only afterwards, so cells.size()
        // is still the current cell's index in the messages.
        for (size_t k = 0; k < cells.size(); ++k)
          EXPECT_NE(cells[k], bytes)
              << s.name << ": cells " << k << " and " << cells.size() << " are the same";
        cells.push_back(bytes);
      }
  }
}

TEST(PictureGeometry, TiresSheetHoldsEachSpriteInItsRectangle) {
  const Rect rects[] = {{0, 0, 440, 120},    {440, 0, 400, 110},  {0, 120, 360, 100},
                        {360, 120, 320, 90}, {680, 120, 280, 80}, {0, 220, 240, 70},
                        {240, 220, 200, 60}, {440, 220, 160, 50}, {0, 290, 54, 700},
                        {54, 290, 54, 700}};
  Picture p("tires.png");
  ASSERT_TRUE(p.ok());
  for (size_t i = 0; i < std::size(rects); ++i) {
    const Rect& r = rects[i];
    // Fatal, because the pixel reads below would run outside the picture if the rectangle did not
    // fit.
    ASSERT_LE(r.x + r.w, p.width());
    ASSERT_LE(r.y + r.h, p.height());
    // Each sprite fills its rectangle from side to side: the widest opaque row spans most of it.
    int widest = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      // -1 marks a row with no opaque pixel yet. The span runs from the first to the last opaque
      // pixel, so gaps inside a sprite do not shorten it.
      int first = -1, last = -1;
      for (int x = r.x; x < r.x + r.w; ++x)
        if (p.alpha(x, y) > 16) {
          if (first < 0) first = x;
          last = x;
        }
      if (first >= 0) widest = std::max(widest, last - first + 1);
    }
    // For the 440 pixel wide sprite at least one row must span 352 pixels.
    EXPECT_GE(widest, r.w * 8 / 10) << "sprite " << i;
  }
  int stray = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      bool in = false;
      for (const Rect& r : rects) in = in || inside(x, y, r);
      // Every pixel is visited here, without sampling, so a single stray one fails the test.
      if (!in && p.alpha(x, y) > 16) ++stray;
    }
  EXPECT_EQ(stray, 0) << "opaque pixels outside every sprite rectangle";
}

TEST(PictureGeometry, PressedAndDisabledStatesLookDifferent) {
  struct States {
    const char* normal;
    const char* pressed;
    // Null for a button with no disabled picture, which then skips the colour checks.
    const char* disabled;
  };
  const States buttons[] = {
      {"makeBet.png", "makeBetSel.png", "makeBetDis.png"},
      {"bet1.png", "bet1Sel.png", "bet1Dis.png"},
      {"bet5.png", "bet5Sel.png", "bet5Dis.png"},
      {"bet10.png", "bet10Sel.png", "bet10Dis.png"},
      {"flipCardButton.png", "flipCardButtonSel.png", "flipCardButtonDis.png"},
      {"minusButton.png", "minusButtonSel.png", "minusButtonDis.png"},
      {"foldButton.png", "foldButtonSel.png", nullptr},
      {"play1.png", "play1Sel.png", nullptr},
      {"next_btn.png", "next_btn_sel.png", nullptr},
      {"pauseBtn.png", "pauseBtnSel.png", nullptr},
      {"inn-app.png", "inn-appSel.png", nullptr},
      {"specialBtn.png", "specialBtnSel.png", nullptr},
      {"slot_machine.png", "slot_machineSel.png", nullptr},
      {"black_jack.png", "black_jackSel.png", nullptr},
  };
  for (const States& b : buttons) {
    Picture normal(b.normal), down(b.pressed);
    ASSERT_TRUE(normal.ok() && down.ok()) << b.normal;
    // The mean includes transparent samples, which add nothing, so wide empty margins lower the
    // result.
    EXPECT_GT(meanDifference(normal, down), 8.0) << b.pressed << " does not look pressed";
    if (!b.disabled) continue;
    Picture off(b.disabled);
    ASSERT_TRUE(off.ok()) << b.disabled;
    EXPECT_LT(meanSaturation(off), 12.0) << b.disabled << " is not greyed";
    // The normal picture must be clearly coloured as well, or a grey disabled one would not stand
    // out from it.
    EXPECT_GT(meanSaturation(normal), 30.0) << b.normal << " should be in colour";
  }
}

TEST(PictureGeometry, GreyedSpecialsAreGreyVersionsOfTheirColourPictures) {
  // The same count and end values that the grey tier pattern expands to in the name tests.
  for (int code : {11, 12, 13, 14, 21, 22, 23, 24}) {
    Picture colour("specials/tier" + std::to_string(code) + ".png");
    Picture grey("specials/tier" + std::to_string(code) + "_gray.png");
    ASSERT_TRUE(colour.ok() && grey.ok()) << code;
    EXPECT_GT(meanSaturation(colour), 40.0) << code;
    EXPECT_LT(meanSaturation(grey), 6.0) << code;
  }
}

TEST(PictureGeometry, ContactSheetIsWritten) {
  Picture sheet("contact_sheet.png");
  ASSERT_TRUE(sheet.ok());
  // The manifest comparison skips this sheet, so it is checked here. The limit is on area, over
  // four million pixels, whatever the shape.
  EXPECT_GT(sheet.width() * sheet.height(), 2000 * 2000);
}
