// Pictures kept with fewer texels than they are stored with are never drawn
// larger than those texels: measured on every quad the tour's screens draw
// while they are set up and shown, at screen sizes where pictures are kept
// smaller. A picture that a change draws larger than the game's rule expects
// shows up here, not as a blurred picture on a phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlTextures.h"
#include "tests/game/PassingOnRenderer.h"
#include "tests/render/GlContext.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;

// The GL renderer, noting for each picture kept smaller than stored the most
// screen pixels one of its texels is drawn over, along any edge of a quad.
class TexelWatch : public game::testing::PassingOnRenderer {
 public:
  std::map<std::string, double> most;  // picture: screen pixels a kept texel, at most

  void beginFrame(int width, int height, const eng::Mat4& projection, eng::Color4B clear) override {
    width_ = width, height_ = height, projection_ = projection;
    PassingOnRenderer::beginFrame(width, height, projection, clear);
  }
  void drawTriangles(const eng::Texture* texture, const eng::Vertex* v, size_t count) override {
    const auto* t = dynamic_cast<const eng::GlTexture*>(texture);
    if (t && !t->isRegion() && count % 6 == 0 &&
        (t->texelWidth() < t->width() || t->texelHeight() < t->height()))
      for (size_t q = 0; q < count; q += 6) note(*t, v + q);
    PassingOnRenderer::drawTriangles(texture, v, count);
  }

 private:
  struct Point {
    double x, y;
  };
  Point onScreen(const eng::Vertex& v) const {
    const auto& m = projection_.m;
    const double x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    const double y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    const double w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    return {(x / w * 0.5 + 0.5) * width_, (y / w * 0.5 + 0.5) * height_};
  }
  // A quad as nodes draw it: bottom left, bottom right, top left, ..., top right.
  void note(const eng::GlTexture& t, const eng::Vertex* q) {
    const eng::Vertex* corner[4] = {&q[0], &q[1], &q[2], &q[5]};
    for (const eng::Vertex* v : corner)
      if (!(v->z > -1000 && v->z < 1000)) return;
    Point p[4];
    for (int i = 0; i < 4; ++i) p[i] = onScreen(*corner[i]);
    double worst = 0;
    // Edges along u (bottom, top) and along v (left, right).
    const int edges[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    for (const auto& e : edges) {
      const eng::Vertex &a = *corner[e[0]], &b = *corner[e[1]];
      const double texels = std::hypot((b.u - a.u) * t.texelWidth(), (b.v - a.v) * t.texelHeight());
      const double pixels = std::hypot(p[e[1]].x - p[e[0]].x, p[e[1]].y - p[e[0]].y);
      if (texels > 1) worst = std::max(worst, pixels / texels);
    }
    double& m = most[t.name()];
    m = std::max(m, worst);
  }

  int width_ = 0, height_ = 0;
  eng::Mat4 projection_;
};

struct ScreensAtSize {
  eng::Size size;
  int shard;
};
constexpr int kShards = 4;

class TourTexels : public ::testing::TestWithParam<ScreensAtSize> {};

TEST_P(TourTexels, NoPictureKeptSmallerIsDrawnLargerThanItsTexels) {
  const ScreensAtSize param = GetParam();
  auto& context =
      testing_gl::OffscreenContext::current(int(param.size.width), int(param.size.height));
  ASSERT_TRUE(context.ok()) << context.error();
  const std::vector<tour::Screen>& all = tour::screens();
  ASSERT_GT(all.size(), size_t(kShards));
  std::map<std::string, double> most;
  std::map<std::string, std::string> where;
  for (size_t i = size_t(param.shard); i < all.size(); i += kShards) {
    const tour::Screen& screen = all[i];
    eng::Harness::Options options;
    options.frameSize = param.size;
    GameSession game(options);
    auto renderer = std::make_unique<TexelWatch>();
    TexelWatch* watch = renderer.get();
    eng::Director::instance().setRenderer(std::move(renderer));
    screen.setUp(game);
    game.h.step(2);
    eng::Director::instance().drawFrame();
    for (const auto& [picture, pixels] : watch->most)
      if (pixels > most[picture]) {
        most[picture] = pixels;
        where[picture] = screen.name;
      }
  }
  // Some picture of these screens is kept smaller, or the test sees nothing.
  EXPECT_FALSE(most.empty());
  // Linear filtering may stretch a texel a little (a tenth) where the screen's
  // two scales round apart; more is a picture visibly softer than stored.
  std::ostringstream drawnLarger;
  for (const auto& [picture, pixels] : most)
    if (pixels > 1.1) drawnLarger << picture << " " << pixels << " pixels a texel on " << where[picture] << "; ";
  EXPECT_EQ(drawnLarger.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TourTexels,
    ::testing::Values(ScreensAtSize{{1280, 720}, 0}, ScreensAtSize{{1280, 720}, 1},
                      ScreensAtSize{{1280, 720}, 2}, ScreensAtSize{{1280, 720}, 3},
                      ScreensAtSize{{1024, 768}, 0}, ScreensAtSize{{1024, 768}, 1},
                      ScreensAtSize{{1024, 768}, 2}, ScreensAtSize{{1024, 768}, 3},
                      ScreensAtSize{{800, 480}, 0}, ScreensAtSize{{800, 480}, 1},
                      ScreensAtSize{{800, 480}, 2}, ScreensAtSize{{800, 480}, 3}),
    [](const auto& info) {
      return std::to_string(int(info.param.size.width)) + "x" +
             std::to_string(int(info.param.size.height)) + "_" + std::to_string(info.param.shard);
    });

}  // namespace
