// The rounded panel's outline.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/SceneKit.h"

using game::ui::roundedRectOutline;

TEST(Outline, SixteenSamplesPerCornerClosedAtCornerOne) {
  const auto pts = roundedRectOutline({600, 400}, 60, 16);
  ASSERT_EQ(pts.size(), 65u);
  EXPECT_EQ(pts.front(), pts.back());
  EXPECT_EQ(pts[0], eng::Vec2(0, 60));
  EXPECT_EQ(pts[16], eng::Vec2(540, 0));
  EXPECT_EQ(pts[32], eng::Vec2(600, 340));
  EXPECT_EQ(pts[48], eng::Vec2(60, 400));
  // Halfway round the first corner the curve is close to the circle of radius 60.
  const eng::Vec2 mid = pts[8];
  const float d = std::hypot(mid.x - 60, mid.y - 60);
  EXPECT_NEAR(d, 60, 0.1);
  // At t = 1/2 the point is (P0 + 3 P1 + 3 P2 + P3) / 8, on the diagonal.
  const float expected = 60 * (0.375f * 0.44777155f + 0.125f);
  EXPECT_NEAR(mid.x, expected, 1e-3);
  EXPECT_NEAR(mid.x, mid.y, 1e-4);
}

TEST(Outline, RadiusZeroIsAPlainRectangle) {
  const auto pts = roundedRectOutline({10, 20}, 0, 4);
  ASSERT_EQ(pts.size(), 17u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pts[i], eng::Vec2(0, 0));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(pts[i], eng::Vec2(10, 0));
  for (int i = 8; i < 12; ++i) EXPECT_EQ(pts[i], eng::Vec2(10, 20));
  for (int i = 12; i < 16; ++i) EXPECT_EQ(pts[i], eng::Vec2(0, 20));
}
