// How many texels the game's pictures keep on screens of different sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Resample.h"
#include "game/content/PictureScale.h"

namespace {

using game::content::pictureScale;

TEST(PictureScale, FollowsTheLargerOfTheScreensTwoScalesAndNeverGrows) {
  struct Case {
    const char* picture;
    int w, h;
    eng::Size screen;
    float scale;
  };
  for (const Case& c : {
           Case{"background_storage.png", 2048, 1536, {1280, 720}, 0.625f},
           Case{"background_storage.png", 2048, 1536, {1024, 768}, 0.5f},
           Case{"background_storage.png", 2048, 1536, {720, 1280}, 0.8333f},  // turned upright
           Case{"background_storage.png", 2048, 1536, {1920, 1080}, 0.9375f},
           Case{"background_storage.png", 2048, 1536, {2400, 1080}, 1},  // wider than the art
           Case{"background_storage.png", 2048, 1536, {2048, 1536}, 1},
           Case{"items/3.jpeg", 512, 512, {1280, 720}, 1},  // small: kept whole
           Case{"gate.png", 1440, 1000, {1024, 768}, 0.8f},  // drawn larger as it opens
           Case{"gate.png", 1440, 1000, {1280, 720}, 1},
           Case{"opponent_3.png", 800, 280, {1280, 720}, 0.3125f},  // small, but drawn smaller
           Case{"tires.png", 960, 990, {1024, 768}, 1},  // parts of many sizes
       })
    EXPECT_NEAR(pictureScale(c.picture, c.w, c.h, c.screen), c.scale, 1e-3)
        << c.picture << " on " << c.screen.width << " x " << c.screen.height;
}

// A picture cut into cells keeps a whole number of texels a cell, so that
// each cell's edges are texel edges.
TEST(PictureScale, CellsOfASheetAreWholeTexels) {
  struct Sheet {
    const char* picture;
    int w, h, cell;
  };
  for (const Sheet& s : {Sheet{"ticker.png", 900, 900, 300}, Sheet{"aprasymai.png", 1536, 1024, 512}})
    for (eng::Size screen : {eng::Size{1280, 720}, eng::Size{1000, 600}, eng::Size{800, 480}}) {
      const float scale = pictureScale(s.picture, s.w, s.h, screen);
      EXPECT_LT(scale, 1) << s.picture;
      const int keptW = eng::keptSize(s.w, scale), keptH = eng::keptSize(s.h, scale);
      const double perCellX = double(s.cell) * keptW / s.w, perCellY = double(s.cell) * keptH / s.h;
      EXPECT_DOUBLE_EQ(perCellX, std::round(perCellX)) << s.picture << " " << screen.width;
      EXPECT_DOUBLE_EQ(perCellY, std::round(perCellY)) << s.picture << " " << screen.width;
      EXPECT_GE(perCellX, s.cell * std::max(screen.width / 2048.0, screen.height / 1536.0));
    }
}

}  // namespace
