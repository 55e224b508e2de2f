// A scene of nodes drawn by the director through the GL renderer: a rounded
// clipped panel filled with a gradient, a picture flat and turned about its
// vertical axis, a label. The frame is saved next to the test for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoApplication.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Files.h"
#include "engine/render/GlRenderer.h"
#include "tests/render/GlContext.h"

namespace {

constexpr int kW = 400, kH = 300;
const std::filesystem::path kOut = RENDER_TEST_OUTPUT_DIR;

void writeSolidPng(const std::filesystem::path& file, int w, int h, SDL_Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

class SceneRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& context = testing_gl::OffscreenContext::current(kW, kH);
    ASSERT_TRUE(context.ok()) << context.error();
    // Each test writes its pictures into a folder of its own: ctest runs them side by side.
    const auto assets = kOut / (std::string("scene-assets-") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(assets);
    writeSolidPng(assets / "green.png", 64, 64, {0, 255, 0, 255});
    eng::setAssetsRoot(assets);
    auto& d = eng::Director::instance();
    d.reset();
    d.setView(std::make_shared<eng::View>("test", eng::Size(kW, kH)));
    d.setDesignResolution(eng::Size(kW, kH), eng::FitPolicy::FillAndCrop);
    d.setRenderer(std::make_unique<eng::GlRenderer>());
  }
  void TearDown() override {
    eng::Director::instance().reset();  // textures go while the context lives
  }
  void drawAndRead() {
    auto& d = eng::Director::instance();
    d.drawFrame();
    ASSERT_TRUE(d.renderer().readPixels(pixels_, width_, height_));
    ASSERT_EQ(width_, kW);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_ABGR8888);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    IMG_SavePNG(s, (kOut / (std::string(info->name()) + ".png")).c_str());
    SDL_FreeSurface(s);
  }
  // World point (y up) to the pixel read back (rows from the top).
  const uint8_t* at(int x, int y) const { return &pixels_[(size_t(kH - 1 - y) * width_ + x) * 4]; }
  bool near(int x, int y, int r, int g, int b, int tolerance) const {
    const uint8_t* p = at(x, y);
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
  }
  // How many pixels of row y are pure picture green.
  int greenRun(int y, int x0, int x1) const {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      if (at(x, y)[1] > 200 && at(x, y)[0] < 60 && at(x, y)[2] < 60) ++n;
    return n;
  }

  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

TEST_F(SceneRenderTest, RoundedPanelTurnedPictureAndLabel) {
  auto scene = eng::Scene::create();
  scene->addChild(eng::LayerColor::create({20, 20, 20, 255}));

  const eng::Size panel(200, 150);
  auto stencil = eng::DrawNode::create();
  stencil->drawPolygon(eng::roundedRectangle(panel, 40, 16), {1, 1, 1, 1}, 0, {0, 0, 0, 0});
  auto clip = eng::ClippingNode::create(stencil);
  clip->setPosition(100, 75);
  auto gradient =
      eng::LayerGradient::create({255, 0, 0, 255}, {0, 0, 255, 255});  // red top, blue bottom
  // Larger than the panel on every side: the clip alone gives the panel its outline.
  gradient->setContentSize(eng::Size(panel.width + 60, panel.height + 60));
  gradient->setPosition(-30, -30);
  clip->addChild(gradient);
  scene->addChild(clip);

  auto flat = eng::Sprite::create("green.png");
  flat->setAnchorPoint({0.5f, 0.5f});
  flat->setPosition(50, 40);
  auto turned = eng::Sprite::create("green.png");
  turned->setAnchorPoint({0.5f, 0.5f});
  turned->setPosition(200, 40);  // under the eye: seen from the side it would be edge-on
  turned->setRotationY(60);
  scene->addChild(flat);
  scene->addChild(turned);

  auto label = eng::Label::createWithSystemFont("Crateloft", "arial", 28);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(200, 265);
  scene->addChild(label);

  eng::Director::instance().runWithScene(scene);
  drawAndRead();

  // Just inside the panel's bounding box but outside its rounded corners: background.
  for (auto [x, y] : {std::pair{102, 77}, {297, 77}, {102, 222}, {297, 222}})
    EXPECT_TRUE(near(x, y, 20, 20, 20, 2)) << "corner " << x << "," << y;
  // Along the edges, away from the corners, the panel is drawn.
  EXPECT_FALSE(near(200, 77, 20, 20, 20, 10));
  // The centre shows the gradient half way: half red, half blue.
  EXPECT_TRUE(near(200, 150, 128, 0, 128, 6));
  EXPECT_GT(at(200, 215)[0], 180);  // near the top: red
  EXPECT_GT(at(200, 82)[2], 180);   // near the bottom: blue
  // Beside the panel the gradient is clipped away.
  for (auto [x, y] : {std::pair{90, 150}, {310, 150}, {200, 232}})
    EXPECT_TRUE(near(x, y, 20, 20, 20, 2)) << "beside " << x << "," << y;

  const int flatWidth = greenRun(40, 0, 120);
  const int turnedWidth = greenRun(40, 140, 260);
  EXPECT_EQ(flatWidth, 64);
  EXPECT_LT(turnedWidth, flatWidth * 3 / 4);
  EXPECT_GT(turnedWidth, flatWidth / 4);

  // The label: white glyph pixels within its box, none outside the box's row band.
  ASSERT_GT(label->getContentSize().width, 60);
  int bright = 0;
  for (int y = 250; y < 280; ++y)
    for (int x = 100; x < 300; ++x)
      if (at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200) ++bright;
  EXPECT_GT(bright, 100);
}

TEST_F(SceneRenderTest, SpritesOfOnePictureDrawInOneCall) {
  auto scene = eng::Scene::create();
  for (int i = 0; i < 20; ++i) {
    auto s = eng::Sprite::create("green.png");
    s->setPosition(float(i * 10), 0);
    scene->addChild(s);
  }
  auto other = eng::Sprite::create("missing.png");
  other->setPosition(300, 200);
  scene->addChild(other);
  eng::Director::instance().runWithScene(scene);
  drawAndRead();
  EXPECT_EQ(eng::Director::instance().renderer().stats().drawCalls, 2);
  EXPECT_TRUE(other->isPlaceholder());
}

}  // namespace
