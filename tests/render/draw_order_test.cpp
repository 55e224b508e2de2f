// The order a frame's draws are replayed in: alike draws brought together only
// past draws that share none of their pixels, never across a clip step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/DrawOrder.h"

namespace {

using eng::GlCommand;
using eng::GlOp;
using eng::PixelBox;

// One command of a case: a draw of texture `texture` (blended or not) over a
// box, a draw landing no one knows where, or a clip step.
struct Step {
  char kind;  // 'd' draw, '?' draw of unknown reach, 'c' clip step
  unsigned texture = 0;
  bool blend = true;
  PixelBox box{};
};

struct OrderCase {
  std::string name;
  std::vector<Step> steps;
  std::vector<uint32_t> order;
};

class ReplayOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReplayOrderTest, BringsAlikeDrawsTogetherOnlyWhereNothingBetweenOverlaps) {
  std::vector<GlCommand> commands;
  std::vector<PixelBox> reach;
  std::vector<bool> known;
  for (const Step& s : GetParam().steps) {
    GlCommand c{s.kind == 'c' ? GlOp::ClipEnd : GlOp::Draw};
    c.texture = s.texture;
    c.blend = s.blend;
    commands.push_back(c);
    reach.push_back(s.box);
    known.push_back(s.kind != '?');
  }
  EXPECT_EQ(eng::replayOrder(commands, reach, known), GetParam().order);
}

const PixelBox kLeft{0, 0, 10, 10}, kMiddle{20, 0, 30, 10}, kRight{40, 0, 50, 10},
    kAcross{0, 0, 50, 10};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayOrderTest,
    ::testing::Values(
        OrderCase{"MovedPastADisjointDraw",
                  {{'d', 1, true, kLeft}, {'d', 2, true, kMiddle}, {'d', 1, true, kRight}},
                  {0, 2, 1}},
        OrderCase{"KeptBehindADrawItOverlaps",
                  {{'d', 1, true, kLeft}, {'d', 2, true, kAcross}, {'d', 1, true, kRight}},
                  {0, 1, 2}},
        OrderCase{"BlendingIsPartOfTheState",
                  {{'d', 1, false, kLeft}, {'d', 1, true, kMiddle}, {'d', 1, false, kRight}},
                  {0, 2, 1}},
        OrderCase{"OnlyTheNearestLikeDrawIsJoined",
                  {{'d', 1, true, kLeft},
                   {'d', 2, true, kMiddle},
                   {'d', 1, true, kMiddle},
                   {'d', 3, true, kLeft},
                   {'d', 1, true, kRight}},
                  {0, 1, 2, 4, 3}},
        OrderCase{"NeverAcrossAClipStep",
                  {{'d', 1, true, kLeft}, {'c'}, {'d', 2, true, kMiddle}, {'d', 1, true, kRight}},
                  {0, 1, 2, 3}},
        OrderCase{"NothingMovesPastADrawOfUnknownReach",
                  {{'d', 1, true, kLeft}, {'?', 2}, {'d', 1, true, kRight}},
                  {0, 1, 2}},
        OrderCase{"ADrawOfUnknownReachStaysWhereItIs",
                  {{'d', 1, true, kLeft}, {'d', 2, true, kMiddle}, {'?', 1}},
                  {0, 1, 2}}),
    [](const auto& info) { return info.param.name; });

// Pixels lit are those whose centres a quad covers: two quads that share an
// edge share no pixel, unless the edge runs through pixel centres.
TEST(PixelReachTest, QuadsMeetingAtAnEdgeShareNoPixel) {
  // World units are pixels of a 100 x 100 viewport.
  eng::Mat4 pixels;
  pixels.m[0] = pixels.m[5] = 0.02f;
  pixels.m[12] = pixels.m[13] = -1;
  auto reach = [&](float x0, float x1) {
    const eng::GpuVertex v[3] = {{x0, 10, 0, 0, 0, 255, 255, 255, 255},
                                 {x1, 10, 0, 0, 0, 255, 255, 255, 255},
                                 {x1, 20, 0, 0, 0, 255, 255, 255, 255}};
    PixelBox box;
    EXPECT_TRUE(eng::pixelReach(pixels, 100, 100, v, 3, box));
    return box;
  };
  EXPECT_EQ(reach(10, 30.25f).x0, 10);
  EXPECT_EQ(reach(10, 30.25f).x1, 30);  // pixel 29's centre, 29.5, is the last inside
  EXPECT_FALSE(reach(10, 30.25f).meets(reach(30.25f, 50)));
  EXPECT_FALSE(reach(10, 30).meets(reach(30, 50)));
  EXPECT_TRUE(reach(10, 30.5f).meets(reach(30.5f, 50)));  // through pixel 30's centre
  EXPECT_EQ(reach(10, 30).y0, 10);
  EXPECT_EQ(reach(10, 30).y1, 20);
}

}  // namespace
