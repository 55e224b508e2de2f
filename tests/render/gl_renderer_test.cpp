// The GL renderer driven directly: clipping, blending, batching, the picture
// cache and reading pixels back.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <chrono>
#include <thread>
#include <mutex>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Fonts.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlTextures.h"
#include "engine/render/PictureDecoder.h"
#include "tests/render/GlContext.h"

namespace {

using eng::Color4B;
using eng::Vertex;

constexpr int kW = 200, kH = 100;

struct Pixel {
  int r, g, b, a;
};

class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& context = testing_gl::OffscreenContext::current(kW, kH);
    ASSERT_TRUE(context.ok()) << context.error();
    renderer_ = std::make_unique<eng::GlRenderer>();
    ASSERT_TRUE(renderer_->isUsable());
  }
  void TearDown() override { renderer_.reset(); }
  void begin(Color4B clear = {0, 0, 255, 255}) {
    renderer_->beginFrame(kW, kH, eng::Mat4::perspectiveFor2D(kW, kH, 300), clear);
  }
  // A rectangle in world space (y up), one colour or top/bottom colours.
  void rect(float x0, float y0, float x1, float y1, Color4B bottom, Color4B top,
            const eng::Texture* texture = nullptr) {
    const Vertex bl{x0, y0, 0, 0, 1, bottom}, br{x1, y0, 0, 1, 1, bottom};
    const Vertex tl{x0, y1, 0, 0, 0, top}, tr{x1, y1, 0, 1, 0, top};
    const Vertex v[6] = {bl, br, tl, tl, br, tr};
    renderer_->drawTriangles(texture, v, 6);
  }
  void rect(float x0, float y0, float x1, float y1, Color4B c, const eng::Texture* t = nullptr) {
    rect(x0, y0, x1, y1, c, c, t);
  }
  void end() {
    renderer_->endFrame();
    ASSERT_TRUE(renderer_->readPixels(pixels_, width_, height_));
  }
  // The pixel at world (x, y): y up, so row kH - 1 - y from the top.
  Pixel at(int x, int y) const {
    const uint8_t* p = &pixels_[(size_t(kH - 1 - y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<eng::GlRenderer> renderer_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

::testing::AssertionResult isColor(Pixel p, int r, int g, int b, int tolerance) {
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
      std::abs(p.b - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") is not (" << r << ", " << g << ", "
         << b << ") within " << tolerance;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};

TEST_F(GlRendererTest, ReadsBackTheFrameWithRowsFromTheTop) {
  begin();
  rect(0, 50, kW, kH, kRed);  // the upper half
  end();
  EXPECT_EQ(width_, kW);
  EXPECT_EQ(height_, kH);
  EXPECT_TRUE(isColor(Pixel{pixels_[0], pixels_[1], pixels_[2], 255}, 255, 0, 0, 0));
  EXPECT_TRUE(isColor(at(10, 10), 0, 0, 255, 0));
  EXPECT_TRUE(isColor(at(10, 90), 255, 0, 0, 0));
}

TEST_F(GlRendererTest, StraightAlphaColoursBlendAsPremultiplied) {
  begin({255, 255, 255, 255});
  rect(0, 0, kW, kH, {255, 0, 0, 128});
  end();
  EXPECT_TRUE(isColor(at(100, 50), 255, 127, 127, 2));
}

TEST_F(GlRendererTest, ClipsToTheMaskAndRestoresAfterwards) {
  begin();
  renderer_->beginClipMask();
  rect(50, 25, 150, 75, kWhite);  // the mask itself is never drawn
  renderer_->beginClipContent(false);
  rect(0, 0, kW, kH, kRed);
  renderer_->endClip();
  rect(0, 0, 20, 20, kGreen);  // after the clip, drawing reaches everywhere again
  end();
  EXPECT_TRUE(isColor(at(100, 50), 255, 0, 0, 0));
  EXPECT_TRUE(isColor(at(40, 50), 0, 0, 255, 0));
  EXPECT_TRUE(isColor(at(100, 80), 0, 0, 255, 0));
  EXPECT_TRUE(isColor(at(10, 10), 0, 255, 0, 0));
}

// The launch frame draws solid colours through the picture shader (the white
// texel), the frames after it through the solid-colour shader: the player
// must not see the switch (the two round a gradient's steps apart by one
// level at most).
TEST_F(GlRendererTest, TheFirstFrameLooksLikeTheFramesAfterIt) {
  auto draw = [&] {
    begin({20, 40, 60, 255});
    rect(0, 0, kW, kH, {250, 10, 90, 255}, {3, 200, 127, 255});  // a gradient, opaque
    rect(30, 10, 170, 90, {255, 128, 0, 77}, {10, 20, 250, 201});  // blended
    renderer_->beginClipMask();
    rect(60, 20, 140, 80, kWhite);
    renderer_->beginClipContent(true);
    rect(0, 0, kW, kH, {90, 90, 255, 140});
    renderer_->endClip();
    end();
  };
  draw();
  const std::vector<uint8_t> first = pixels_;
  for (int frame = 2; frame <= 4; ++frame) {
    draw();
    ASSERT_EQ(pixels_.size(), first.size());
    int most = 0;
    for (size_t i = 0; i < first.size(); ++i) most = std::max(most, std::abs(pixels_[i] - first[i]));
    EXPECT_LE(most, 1) << "frame " << frame;
  }
  // A renderer whose driver warms up after the first scene is built (its
  // texts already sent up), at the first frame, or on another thread while
  // the scene is built, draws that frame alike.
  enum class Warm { ByTheHost, AtTheFirstFrame, Elsewhere };
  for (Warm warm : {Warm::ByTheHost, Warm::AtTheFirstFrame, Warm::Elsewhere}) {
    renderer_ = std::make_unique<eng::GlRenderer>(false, eng::GlRenderer::WarmUp::Later);
    if (warm == Warm::Elsewhere) {
      auto& gl = testing_gl::OffscreenContext::current(kW, kH);
      renderer_->warmUpElsewhere({[&gl] { SDL_GL_MakeCurrent(gl.window(), gl.context()); },
                                  [&gl] { SDL_GL_MakeCurrent(gl.window(), nullptr); }});
    }
    auto text = renderer_->textTexture(eng::Fonts::instance().render("arial", true, 24, "Bid"));
    if (warm == Warm::ByTheHost) renderer_->warmUp();
    draw();
    EXPECT_EQ(pixels_, first) << int(warm);
  }
}

// Linked programs kept on disk: the first renderer compiles and keeps its
// picture program, the next loads it, and a damaged file is compiled again
// and replaced. Each renderer must still draw right.
TEST_F(GlRendererTest, AKeptProgramIsLoadedAtTheNextStartAndADamagedOneReplaced) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("crateloft-programs-" + std::to_string(getpid()));
  fs::remove_all(folder);
  eng::gl::setProgramCacheFolder(folder);
  struct Reset {
    fs::path folder;
    ~Reset() {
      eng::gl::setProgramCacheFolder({});
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } reset{folder};
  auto keptFiles = [&] {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
    return files;
  };
  auto drawsRed = [&] {
    begin();
    rect(0, 0, kW, kH, {255, 0, 0, 128}, {255, 0, 0, 128});  // blended over the blue clear
    end();
    return isColor(at(100, 50), 128, 0, 127, 2);
  };

  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!extensions || !std::strstr(extensions, "GL_OES_get_program_binary"))
    GTEST_SKIP() << "this driver hands out no linked programs";
  renderer_ = std::make_unique<eng::GlRenderer>();
  const std::vector<fs::path> kept = keptFiles();
  ASSERT_EQ(kept.size(), 1u);
  const auto size = fs::file_size(kept[0]);
  EXPECT_TRUE(drawsRed());

  const int loaded = eng::gl::programsLoadedFromCache();
  renderer_ = std::make_unique<eng::GlRenderer>();
  ASSERT_TRUE(renderer_->isUsable());
  EXPECT_EQ(eng::gl::programsLoadedFromCache(), loaded + 1);
  EXPECT_TRUE(drawsRed());

  for (const std::string& damage : {std::string("\1\0\0\0 not a program", 19), std::string(size, 'x')}) {
    std::ofstream(kept[0], std::ios::binary | std::ios::trunc) << damage;
    renderer_ = std::make_unique<eng::GlRenderer>();
    ASSERT_TRUE(renderer_->isUsable());
    EXPECT_EQ(eng::gl::programsLoadedFromCache(), loaded + 1);
    EXPECT_TRUE(drawsRed());
    EXPECT_EQ(keptFiles().size(), 1u);
    EXPECT_EQ(fs::file_size(kept[0]), size) << "the damaged file is replaced";
  }
}

// Nested and inverted clips: the left half as the outer clip, the top half as
// the inner one; a red fill inside both, then green everywhere the outer clip
// allows after the inner one has ended.
struct NestedCase {
  const char* name;
  bool innerInverted;
  int redX, redY;    // a point that must be red
  int blueX, blueY;  // inside the outer clip, left out by the inner one: green
};

void PrintTo(const NestedCase& c, std::ostream* os) {
  *os << c.name;
}

class NestedClipTest : public GlRendererTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedClipTest, InnerClipNarrowsTheOuterOne) {
  const NestedCase& c = GetParam();
  begin();
  renderer_->beginClipMask();
  rect(0, 0, 100, kH, kWhite);
  renderer_->beginClipContent(false);
  renderer_->beginClipMask();
  rect(0, 50, kW, kH, kWhite);
  renderer_->beginClipContent(c.innerInverted);
  rect(0, 0, kW, kH, kRed);
  renderer_->endClip();
  rect(0, 0, kW, 10, kGreen);  // the outer clip still holds: left half only
  renderer_->endClip();
  end();
  EXPECT_TRUE(isColor(at(c.redX, c.redY), 255, 0, 0, 0)) << c.name;
  EXPECT_TRUE(isColor(at(c.blueX, c.blueY), 0, 0, 255, 0)) << c.name;
  EXPECT_TRUE(isColor(at(150, 25), 0, 0, 255, 0)) << c.name;  // right half: never drawn
  EXPECT_TRUE(isColor(at(150, 75), 0, 0, 255, 0)) << c.name;
  EXPECT_TRUE(isColor(at(50, 5), 0, 255, 0, 0)) << c.name;
  EXPECT_TRUE(isColor(at(150, 5), 0, 0, 255, 0)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Clips, NestedClipTest,
                         ::testing::Values(NestedCase{"inside", false, 50, 75, 50, 25},
                                           NestedCase{"inverted", true, 50, 25, 50, 75}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlRendererTest, InvertedClipInsideInvertedClip) {
  begin();
  renderer_->beginClipMask();
  rect(100, 0, kW, kH, kWhite);  // outer: everything but the right half
  renderer_->beginClipContent(true);
  renderer_->beginClipMask();
  rect(0, 0, kW, 50, kWhite);  // inner: everything but the bottom half
  renderer_->beginClipContent(true);
  rect(0, 0, kW, kH, kRed);
  renderer_->endClip();
  renderer_->endClip();
  end();
  EXPECT_TRUE(isColor(at(50, 75), 255, 0, 0, 0));
  EXPECT_TRUE(isColor(at(50, 25), 0, 0, 255, 0));
  EXPECT_TRUE(isColor(at(150, 75), 0, 0, 255, 0));
  EXPECT_TRUE(isColor(at(150, 25), 0, 0, 255, 0));
}

TEST_F(GlRendererTest, BatchesRunsOfTheSameTexture) {
  const uint8_t px[4] = {255, 255, 255, 255};
  auto a = renderer_->textureFromPixels("a", 1, 1, px);
  auto b = renderer_->textureFromPixels("b", 1, 1, px);
  begin();
  for (int i = 0; i < 10; ++i) rect(i * 10, 0, i * 10 + 8, 8, kRed, a.get());
  for (int i = 0; i < 4; ++i) rect(i * 10, 20, i * 10 + 8, 28, kRed, (i % 2 ? a : b).get());
  rect(0, 40, 8, 48, kGreen);  // solid colour
  rect(10, 40, 18, 48, kGreen);
  end();
  const auto s = renderer_->stats();
  EXPECT_EQ(s.drawCalls, 1 + 4 + 1);
  EXPECT_EQ(s.triangles, 2 * 16);
}

// Draws of one texture with others between are replayed together where
// nothing between reaches their pixels, and the frame looks the same to the
// bit as replayed in drawing order; a draw under one drawn before it stays
// after it. The frame is drawn twice, grouped and in order, on a fresh back
// buffer each time.
TEST_F(GlRendererTest, AlikeDrawsReplayTogetherAndTheFrameLooksTheSame) {
  const uint8_t red[4] = {255, 0, 0, 200}, green[4] = {0, 255, 0, 160};
  auto a = renderer_->textureFromPixels("a", 1, 1, red);
  auto b = renderer_->textureFromPixels("b", 1, 1, green);
  auto frame = [&](bool grouped) {
    renderer_->setGroupedDraws(grouped);
    renderer_->setPartialFrames(false);
    begin();
    rect(0, 0, 40, 50, kWhite, a.get());
    rect(30, 10, 100, 60, kWhite, b.get());  // over the first
    rect(110, 0, 140, 50, kWhite, a.get());  // beside both: joins the first
    rect(90, 20, 130, 80, kWhite, a.get());  // over the second: stays after it
    // In a row, each sharing an edge with the next (between pixel centres).
    rect(150, 85, 165.25f, 99, kWhite, b.get());
    rect(165.25f, 85, 180.75f, 99, kWhite, a.get());
    rect(180.75f, 85, 195, 99, kWhite, b.get());
    end();
    return std::make_pair(pixels_, renderer_->stats().textureBinds);
  };
  const auto [inOrder, bindsInOrder] = frame(false);
  const auto [grouped, bindsGrouped] = frame(true);
  EXPECT_EQ(largestDifference(inOrder, grouped), 0);
  // In order: a b a b a b; grouped: a a, b b b (the row's greens after the
  // first green), a a.
  EXPECT_EQ(bindsInOrder, 6);
  EXPECT_EQ(bindsGrouped, 3);
  EXPECT_TRUE(isColor(at(95, 40), 255, 0, 0, 60)) << "the red over the green";
}

TEST_F(GlRendererTest, ClipStateChangesSplitBatches) {
  begin();
  rect(0, 0, 10, 10, kRed);
  renderer_->beginClipMask();
  rect(0, 0, 100, 100, kWhite);
  renderer_->beginClipContent(false);
  rect(0, 0, 10, 10, kRed);
  rect(20, 0, 30, 10, kRed);
  renderer_->endClip();
  rect(40, 0, 50, 10, kRed);
  end();
  // outside, mask, inside (one run), the stencil reset, outside again
  EXPECT_EQ(renderer_->stats().drawCalls, 5);
}

TEST_F(GlRendererTest, UnbalancedClipsAreClosedAtTheEndOfTheFrame) {
  begin();
  renderer_->endClip();  // nothing open: ignored
  renderer_->beginClipMask();
  rect(0, 0, 50, 50, kWhite);
  renderer_->beginClipContent(false);
  end();
  begin();
  rect(0, 0, kW, kH, kRed);
  end();
  EXPECT_TRUE(isColor(at(150, 80), 255, 0, 0, 0));
}

class PictureTest : public GlRendererTest {
 protected:
  void SetUp() override {
    GlRendererTest::SetUp();
    // A folder of each test's own: ctest runs the tests of this file side by
    // side, and one must never read a picture another is still writing.
    dir_ = std::filesystem::path(RENDER_TEST_OUTPUT_DIR) /
           (std::string("pictures-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    eng::setAssetsRoot(dir_);
    // 4 x 2: left half opaque green, right half half-transparent red.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        const uint8_t green[4] = {0, 255, 0, 255}, red[4] = {255, 0, 0, 128};
        std::copy_n(x < 2 ? green : red, 4, p);
      }
    ASSERT_EQ(IMG_SavePNG(s, (dir_ / "two.png").c_str()), 0);
    SDL_FreeSurface(s);
  }
  // The placeholder's magenta and black squares, side by side along row y
  // of the first 64 pixels.
  bool showsChecker(int y) {
    bool magenta = false, black = false;
    for (int x = 0; x < 64; ++x) {
      const Pixel p = at(x, y);
      magenta |= p.r > 200 && p.g < 30 && p.b > 200;
      black |= p.r < 30 && p.g < 30 && p.b < 30;
    }
    return magenta && black;
  }
  // A JPEG of one colour in the test's folder; true when it was written.
  bool writeJpeg(const char* name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    const bool written = IMG_SaveJPG(s, (dir_ / name).c_str(), 95) == 0;
    SDL_FreeSurface(s);
    return written;
  }
  std::filesystem::path dir_;
};

TEST_F(PictureTest, LoadsAPictureOnceAndDrawsItPremultiplied) {
  auto t = renderer_->texture("two.png");
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(renderer_->texture("two.png"), t);
  begin({255, 255, 255, 255});
  rect(0, 0, kW, kH, kWhite, t.get());
  end();
  EXPECT_TRUE(isColor(at(20, 50), 0, 255, 0, 0));
  EXPECT_TRUE(isColor(at(180, 50), 255, 127, 127, 3));
}

// JPEG pictures have no alpha; 34 pixels of RGB leave padded rows.
TEST_F(PictureTest, DrawsAJpegWithPaddedRows) {
  ASSERT_TRUE(writeJpeg("odd.jpeg", 34, 7, 200, 40, 90));
  auto t = renderer_->texture("odd.jpeg");
  ASSERT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->width(), 34);
  EXPECT_EQ(t->height(), 7);
  begin();
  rect(0, 0, kW, kH, kWhite, t.get());
  end();
  for (auto [x, y] : {std::pair{5, 5}, {100, 50}, {195, 95}})
    EXPECT_TRUE(isColor(at(x, y), 200, 40, 90, 6));
}

// The driver's first code made on another thread, the context lent to it,
// while this one builds a scene: asking for pictures the assets hold needs no
// GL and leaves the context away; a placeholder (uploaded at once) and a text
// wait for the warm-up and take the context back, and show.
TEST_F(PictureTest, WhileTheContextIsLentOutOnlyWhatNeedsNoGlRunsAndTheRestWaitsForIt) {
  auto& gl = testing_gl::OffscreenContext::current(kW, kH);
  renderer_ = std::make_unique<eng::GlRenderer>(false, eng::GlRenderer::WarmUp::Later);
  const auto here = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<bool> attachedHere;  // one entry an attach, in order
  renderer_->warmUpElsewhere({[&] {
                                const bool onThisThread = std::this_thread::get_id() == here;
                                // The warm-up's thread is slow to come: what
                                // follows here runs while it has not finished.
                                if (!onThisThread) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                SDL_GL_MakeCurrent(gl.window(), gl.context());
                                std::lock_guard<std::mutex> lock(mutex);
                                attachedHere.push_back(onThisThread);
                              },
                              [&] { SDL_GL_MakeCurrent(gl.window(), nullptr); }});
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);  // gone from this thread
  auto picture = renderer_->texture("two.png");
  auto later = renderer_->pictureShownLater("two.png");
  EXPECT_FALSE(picture->isPlaceholder());
  EXPECT_EQ(renderer_->picturesInPreparation(), 1u);
  EXPECT_TRUE(renderer_->contextAway());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);

  auto missing = renderer_->texture("nowhere/none.png");
  EXPECT_FALSE(renderer_->contextAway());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), gl.context());
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(attachedHere, (std::vector<bool>{false, true}));  // there first, then back here
  }
  auto text = renderer_->textTexture(eng::Fonts::instance().render("arial", true, 24, "Bid"));
  begin();
  rect(0, 0, 64, 64, kWhite, missing.get());
  rect(100, 0, 200, 100, kWhite, picture.get());
  end();
  EXPECT_TRUE(showsChecker(32)) << "the placeholder made while the context was away shows";
  EXPECT_TRUE(isColor(at(120, 50), 0, 255, 0, 0));
}

TEST_F(PictureTest, AMissingPictureGivesTheCheckerPlaceholder) {
  auto t = renderer_->texture("nowhere/none.png");
  ASSERT_TRUE(t->isPlaceholder());
  EXPECT_GT(t->width(), 0);
  EXPECT_EQ(renderer_->texture("nowhere/none.png"), t);
  begin();
  rect(0, 0, 64, 64, kWhite, t.get());
  end();
  EXPECT_TRUE(showsChecker(32));
}

// The signature and an IHDR chunk that declares 20000 x 20000 RGBA, and nothing
// after it: decoding would need 1.6 GB, reading the header needs 33 bytes.
TEST_F(PictureTest, APictureTooLargeForATextureIsRefusedFromItsHeader) {
  std::string png = "\x89PNG\r\n\x1a\n";
  const unsigned char ihdr[] = {0,    0, 0, 13,   'I',  'H', 'D', 'R', 0, 0, 0x4e,
                                0x20, 0, 0, 0x4e, 0x20, 8,   6,   0,   0, 0};
  png.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
  uint32_t crc = 0xffffffffu;  // over the chunk type and data
  for (size_t i = 4; i < sizeof ihdr; ++i) {
    crc ^= ihdr[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((crc >> shift) & 0xff);
  std::ofstream(dir_ / "huge.png", std::ios::binary) << png;

  std::vector<std::string> logged;
  eng::setLogSink([&](const std::string&, const std::string& m) { logged.push_back(m); });
  auto t = renderer_->texture("huge.png");
  eng::setLogSink(nullptr);
  EXPECT_TRUE(t->isPlaceholder());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("declares 20000 x 20000, larger than the largest texture"),
            std::string::npos)
      << logged[0];
}

// Pictures whose file is fetched when first shown (as in the browser): the
// package holds the head only, enough for the size. Until the file arrives
// the picture is laid out but left out of the frame; once it is in, it is
// drawn whole and its bytes are released; a fetch that fails gives the
// placeholder instead of a wait without end.
class FetchedPictureTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    std::ifstream in(dir_ / "two.png", std::ios::binary);
    whole_.assign(std::istreambuf_iterator<char>(in), {});
    for (const char* name : {"far.png", "lost.png"}) writeFile(name, whole_.substr(0, 33));
    eng::PictureFetcher fetcher;
    fetcher.fetch = [this](const std::string& path, std::function<void(bool)> arrived) {
      const std::string name = std::filesystem::path(path).filename().string();
      if (name != "far.png" && name != "lost.png") return false;
      arrivals_[name] = std::move(arrived);
      return true;
    };
    fetcher.release = [this](const std::string& path) {
      released_.push_back(std::filesystem::path(path).filename().string());
      writeFile(released_.back(), whole_.substr(0, 33));
    };
    eng::setPictureFetcher(std::move(fetcher));
  }
  void TearDown() override {
    eng::setPictureFetcher({});
    PictureTest::TearDown();
  }
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  void drawFrame(const eng::Texture* t) {
    begin();
    rect(0, 0, kW, kH, kWhite, t);
    end();
  }
  std::string whole_;
  std::map<std::string, std::function<void(bool)>> arrivals_;
  std::vector<std::string> released_;
};

TEST_F(FetchedPictureTest, IsLeftOutUntilItsFileArrivesThenDrawnWhole) {
  auto t = renderer_->texture("far.png");
  ASSERT_EQ(arrivals_.count("far.png"), 1u);
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  for (int frame = 0; frame < 3; ++frame) {
    drawFrame(t.get());
    EXPECT_TRUE(isColor(at(20, 50), 0, 0, 255, 0)) << "frame " << frame;  // the clear colour
    EXPECT_EQ(renderer_->picturesInPreparation(), 1u);
  }
  writeFile("far.png", whole_);
  arrivals_["far.png"](true);
  drawFrame(t.get());
  EXPECT_TRUE(isColor(at(20, 50), 0, 255, 0, 0));
  EXPECT_EQ(renderer_->picturesInPreparation(), 0u);
  EXPECT_EQ(released_, std::vector<std::string>{"far.png"});
}

TEST_F(FetchedPictureTest, AFetchThatFailsGivesThePlaceholder) {
  auto t = renderer_->texture("lost.png");
  drawFrame(t.get());
  arrivals_["lost.png"](false);
  drawFrame(t.get());
  EXPECT_TRUE(t->isPlaceholder());
  EXPECT_EQ(renderer_->picturesInPreparation(), 0u);
}

TEST_F(FetchedPictureTest, PicturesThatAreWholeAreNotFetched) {
  auto t = renderer_->texture("two.png");
  EXPECT_TRUE(arrivals_.empty());
  drawFrame(t.get());
  EXPECT_TRUE(isColor(at(20, 50), 0, 255, 0, 0));
  EXPECT_TRUE(released_.empty());
}

// Pictures for later (a button's pressed look) are decoded after every
// picture asked for to be shown, whenever each was asked for; asked for to
// be shown after all, such a picture goes back among those.
TEST(PictureDecoderTest, PicturesForLaterWaitBehindThoseShownNow) {
  eng::PictureDecoder decoder(0);  // no workers: the queue stays as it is
  using Paths = std::vector<std::string>;
  auto pressedA = decoder.request("a_pressed.png", 0, 0, true);
  auto shownA = decoder.request("a.png");
  auto pressedB = decoder.request("b_pressed.png", 0, 0, true);
  auto shownB = decoder.request("b.png");
  EXPECT_EQ(decoder.queued(), (Paths{"a.png", "b.png", "a_pressed.png", "b_pressed.png"}));
  decoder.hurry(pressedB);
  EXPECT_EQ(decoder.queued(), (Paths{"a.png", "b.png", "b_pressed.png", "a_pressed.png"}));
  // A job taken before any worker started it is decoded by the taker.
  EXPECT_FALSE(decoder.take(shownA).error.empty());  // there is no such file
  EXPECT_EQ(decoder.queued(), (Paths{"b.png", "b_pressed.png", "a_pressed.png"}));
}

TEST_F(PictureTest, ReleasingDropsOnlyPicturesNoOneHolds) {
  auto kept = renderer_->texture("two.png");
  renderer_->texture("nowhere/none.png");
  EXPECT_EQ(renderer_->cachedTextureCount(), 2u);
  renderer_->releaseUnusedTextures();
  EXPECT_EQ(renderer_->cachedTextureCount(), 1u);
  EXPECT_EQ(renderer_->texture("two.png"), kept);
}

// Releasing pictures between frames (as a scene switch does) draws nothing
// into the frame shown and leaves the next frame's drawing as it was.
TEST_F(PictureTest, ReleasingBetweenFramesLeavesFramesAsTheyWere) {
  auto t = renderer_->texture("two.png");
  begin({0, 0, 255, 255});
  rect(0, 0, kW / 2.0f, kH, kWhite, t.get());
  rect(kW / 2.0f, 0, kW, kH, kRed);
  end();
  const std::vector<uint8_t> before = pixels_;
  t.reset();
  renderer_->releaseUnusedTextures();
  EXPECT_EQ(renderer_->cachedTextureCount(), 0u);
  int w = 0, h = 0;
  std::vector<uint8_t> after;
  ASSERT_TRUE(renderer_->readPixels(after, w, h));
  EXPECT_EQ(after, before);

  auto again = renderer_->texture("two.png");
  begin({0, 0, 255, 255});
  rect(0, 0, kW / 2.0f, kH, kWhite, again.get());
  rect(kW / 2.0f, 0, kW, kH, {0, 255, 0, 128});
  end();
  EXPECT_TRUE(isColor(at(10, 50), 0, 255, 0, 0));         // the picture's green half
  EXPECT_TRUE(isColor(at(90, 50), 128, 0, 127, 3));       // its translucent red half over blue
  EXPECT_TRUE(isColor(at(kW - 10, 50), 0, 128, 127, 3));  // translucent green over blue
}

TEST_F(GlRendererTest, TextTexturesShowWhiteGlyphsInTheNodeColour) {
  auto image = eng::Fonts::instance().render("arial", true, 40, "HH");
  ASSERT_GT(image.width, 0);
  auto t = renderer_->textTexture(image);
  EXPECT_EQ(t->width(), image.width);
  begin({0, 0, 0, 255});
  rect(0, 0, float(image.width), float(image.height), {255, 255, 0, 255}, t.get());
  end();
  int yellow = 0, other = 0;
  for (int y = 0; y < image.height && y < kH; ++y)
    for (int x = 0; x < image.width && x < kW; ++x) {
      const Pixel p = at(x, y);
      if (p.r > 250 && p.g > 250 && p.b < 5) ++yellow;
      if (p.b > 5) ++other;
    }
  EXPECT_GT(yellow, 50);
  EXPECT_EQ(other, 0);
}

// Two frames' pixels: how many bytes are lit in the first, and how many
// differ by more than one step between them.
struct FrameComparison {
  int lit = 0, different = 0;
};
FrameComparison compareFrames(const std::vector<uint8_t>& expected,
                              const std::vector<uint8_t>& got) {
  FrameComparison c;
  for (size_t i = 0; i < expected.size() && i < got.size(); ++i) {
    c.lit += expected[i] > 128;
    c.different += std::abs(int(expected[i]) - int(got[i])) > 1;
  }
  return c;
}

// Texts share pages: drawn one after another they are one draw call, and each
// shows exactly what a texture of its own would show, also once the texts
// have filled a first page.
TEST_F(GlRendererTest, TextsSharePagesAndLookAsOnTheirOwn) {
  auto& fonts = eng::Fonts::instance();
  std::vector<eng::TextImage> images;
  std::vector<eng::TexturePtr> shared;
  for (int i = 0; i < 300; ++i) {  // more than one page holds
    images.push_back(fonts.render("arial", true, 30, "Text " + std::to_string(i) + " $"));
    shared.push_back(renderer_->textTexture(images.back()));
  }
  auto frameOf = [&](const std::vector<const eng::Texture*>& textures) {
    begin({0, 0, 0, 255});
    for (size_t k = 0; k < textures.size(); ++k) {
      const auto& img = images[k == 0 ? 0 : images.size() - 1];
      const float x = k * 100.0f;
      rect(x, 0, x + float(img.width), float(img.height), kWhite, textures[k]);
    }
    end();
    return pixels_;
  };
  auto firstOwn = renderer_->textureFromPixels("own", images.front().width, images.front().height,
                                               images.front().rgba.data());
  auto lastOwn = renderer_->textureFromPixels("own", images.back().width, images.back().height,
                                              images.back().rgba.data());
  const auto own = frameOf({firstOwn.get(), lastOwn.get()});
  const auto fromPages = frameOf({shared.front().get(), shared.back().get()});
  ASSERT_EQ(own.size(), fromPages.size());
  const FrameComparison c = compareFrames(own, fromPages);
  EXPECT_GT(c.lit, 200);
  EXPECT_EQ(c.different, 0);
  EXPECT_GE(renderer_->textPagesMade(), 2);

  begin();
  for (int i = 0; i < 10; ++i) rect(0, 0, 50, 20, kWhite, shared[i].get());
  end();
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

// The first page is small; a text wider than it goes to a full-size page and
// still shows exactly what a texture of its own would show.
TEST_F(GlRendererTest, ATextWiderThanTheFirstPageGetsABiggerOne) {
  auto& fonts = eng::Fonts::instance();
  auto small = renderer_->textTexture(fonts.render("arial", true, 24, "Balance"));
  const eng::TextImage wide =
      fonts.render("arial", true, 30, "A long line of text, wider than the first page holds");
  ASSERT_GT(wide.width, 600);
  auto shared = renderer_->textTexture(wide);
  EXPECT_EQ(renderer_->textPagesMade(), 2);
  auto own = renderer_->textureFromPixels("own", wide.width, wide.height, wide.rgba.data());
  auto frameOf = [&](const eng::Texture* t) {
    begin({0, 0, 0, 255});
    rect(0, 0, float(wide.width), float(wide.height), kWhite, t);
    end();
    return pixels_;
  };
  const auto expected = frameOf(own.get());
  const auto got = frameOf(shared.get());
  ASSERT_EQ(expected.size(), got.size());
  const FrameComparison c = compareFrames(expected, got);
  EXPECT_GT(c.lit, 500);
  EXPECT_EQ(c.different, 0);
}

// A label whose text changes every frame takes its old place again: an hour
// of a ticking counter stays on one page.
TEST_F(GlRendererTest, ChangingTextsReuseTheirPlace) {
  auto& fonts = eng::Fonts::instance();
  auto keep = renderer_->textTexture(fonts.render("arial", true, 24, "Balance"));
  eng::TexturePtr counter;
  for (int second = 0; second < 3600; ++second) {
    const std::string text = std::to_string(second / 60 % 60 / 10) +
                             std::to_string(second / 60 % 10) + ":" +
                             std::to_string(second % 60 / 10) + std::to_string(second % 10);
    counter.reset();
    counter = renderer_->textTexture(fonts.render("arial", true, 24, text));
  }
  EXPECT_EQ(renderer_->textPagesMade(), 1);
  begin({0, 0, 0, 255});
  rect(0, 0, float(counter->width()), float(counter->height()), kWhite, counter.get());
  end();
  int lit = 0;
  for (size_t i = 0; i < pixels_.size(); i += 4) lit += pixels_[i] > 128;
  EXPECT_GT(lit, 20);
}

}  // namespace

namespace {

// What an opaque picture over the whole screen hides is not drawn; a
// translucent one, one inside a clip or one short of an edge hides nothing.
struct CoverCase {
  const char* name;
  Color4B top;
  float left;  // the covering quad's left edge (0: the screen's)
  bool insideClip;
  int triangles;  // drawn in the whole frame
  Pixel under;    // at the red square
  Pixel away;     // where only the clear colour was
};

class CoverTest : public GlRendererTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, OnlyAnOpaqueFullScreenQuadHidesWhatIsUnderIt) {
  const CoverCase& c = GetParam();
  begin();
  rect(10, 10, 30, 30, kRed);
  if (c.insideClip) {
    renderer_->beginClipMask();
    rect(0, 0, kW, kH, kWhite);
    renderer_->beginClipContent(false);
  }
  rect(c.left, 0, kW, kH, c.top);
  if (c.insideClip) renderer_->endClip();
  end();
  EXPECT_EQ(renderer_->stats().triangles, c.triangles);
  EXPECT_TRUE(isColor(at(20, 20), c.under.r, c.under.g, c.under.b, 2));
  EXPECT_TRUE(isColor(at(100, 50), c.away.r, c.away.g, c.away.b, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, CoverTest,
    ::testing::Values(
        CoverCase{"Opaque", kGreen, 0, false, 2, {0, 255, 0, 255}, {0, 255, 0, 255}},
        CoverCase{
            "Translucent", {0, 255, 0, 128}, 0, false, 4, {127, 128, 0, 255}, {0, 128, 127, 255}},
        CoverCase{"ShortOfTheEdge", kGreen, 1, false, 4, {0, 255, 0, 255}, {0, 255, 0, 255}},
        // red, the mask, green inside, the stencil put back
        CoverCase{"InsideAClip", kGreen, 0, true, 8, {0, 255, 0, 255}, {0, 255, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// An opaque picture in a translucent colour still blends; a translucent
// picture in an opaque colour too.
TEST_F(PictureTest, OpaquePicturesBlendOnlyWhenTheirColourIsTranslucent) {
  const uint8_t green[4] = {0, 255, 0, 255};
  auto opaque = renderer_->textureFromPixels("green", 1, 1, green);
  auto translucent = renderer_->texture("two.png");
  begin({255, 255, 255, 255});
  rect(0, 0, 100, kH, {255, 255, 255, 128}, opaque.get());
  rect(100, 0, kW, kH, kWhite, opaque.get());
  end();
  EXPECT_TRUE(isColor(at(50, 50), 127, 255, 127, 2));
  EXPECT_TRUE(isColor(at(150, 50), 0, 255, 0, 0));
  begin({255, 255, 255, 255});
  rect(0, 0, kW, kH, kWhite, translucent.get());
  end();
  EXPECT_TRUE(isColor(at(180, 50), 255, 127, 127, 3));
}

// A picture knows its size before its pixels are decoded; a file whose header
// is fine but whose pixels are not shows the placeholder once drawn.
TEST_F(PictureTest, SizeFromTheHeaderAndThePlaceholderForBrokenPixels) {
  {
    std::ifstream in(dir_ / "two.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ / "cut.png", std::ios::binary) << bytes.substr(0, 40);
  }
  auto t = renderer_->preloadPicture("cut.png");
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  begin();
  rect(0, 0, 64, 64, kWhite, t.get());
  end();
  EXPECT_TRUE(t->isPlaceholder());
  bool magenta = false;
  for (int x = 0; x < 64; ++x) magenta |= at(x, 32).r > 200 && at(x, 32).b > 200;
  EXPECT_TRUE(magenta);
}

namespace {

// A picture taller than one frame's upload: stripes of kStripe rows, red,
// green and blue in turn, so a band sent to the wrong rows shows.
constexpr int kBigW = 1024, kStripe = 256;
constexpr int kBigRowsPerFrame = int(eng::GlRenderer::kUploadBytesPerFrame / (kBigW * 4));
constexpr int kBigH = 2 * kBigRowsPerFrame + 100;  // three frames' worth
const Color4B kStripes[3] = {kRed, kGreen, {0, 0, 255, 255}};

class BandTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kBigW, kBigH, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < kBigH; ++y) {
      const Color4B c = kStripes[(y / kStripe) % 3];
      uint8_t* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
      for (int x = 0; x < kBigW; ++x) {
        row[x * 4] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
        row[x * 4 + 3] = 255;
      }
    }
    ASSERT_EQ(IMG_SavePNG(s, (dir_ / "big.png").c_str()), 0);
    SDL_FreeSurface(s);
  }
  // Empty frames until one sends pixels up (the decode is done by then).
  size_t framesUntilUpload() {
    for (int i = 0; i < 2000; ++i) {
      begin();
      const size_t sent = renderer_->uploadedBytes();
      end();
      if (sent > 0) return sent;
      SDL_Delay(2);
    }
    ADD_FAILURE() << "the picture was never decoded";
    return 0;
  }
  // The whole picture over the screen: every stripe in its place.
  void expectStripes(const eng::Texture& t) {
    begin();
    rect(0, 0, kW, kH, kWhite, &t);
    end();
    for (int stripe = 0; stripe * kStripe < kBigH; ++stripe) {
      const float middle = (stripe * kStripe + std::min((stripe + 1) * kStripe, kBigH)) / 2.0f;
      const int y = kH - 1 - int(middle / kBigH * kH);  // from rows from the top to y up
      const Color4B c = kStripes[stripe % 3];
      EXPECT_TRUE(isColor(at(kW / 2, y), c.r, c.g, c.b, 0)) << "stripe " << stripe;
    }
  }
};

TEST_F(BandTest, ABigPictureGoesUpOverSeveralFramesAndCountsUntilAllIsUp) {
  auto t = renderer_->texture("big.png");
  EXPECT_EQ(renderer_->picturesInPreparation(), 1u);
  std::vector<size_t> sent{framesUntilUpload()};
  while (renderer_->picturesInPreparation() > 0 && sent.size() < 10) {
    begin();
    sent.push_back(renderer_->uploadedBytes());
    end();
  }
  EXPECT_EQ(sent.size(), 3u);
  size_t total = 0;
  for (size_t bytes : sent) {
    EXPECT_LE(bytes, eng::GlRenderer::kUploadBytesPerFrame);
    total += bytes;
  }
  EXPECT_EQ(total, size_t(kBigW) * kBigH * 4);
  expectStripes(*t);
  EXPECT_EQ(renderer_->uploadedBytes(), 0u);  // nothing was left for the drawing frame
}

// The storage of one big texture takes a whole frame's budget: a second one
// decoded meanwhile waits for the next frames instead of going up with it.
TEST_F(BandTest, TwoBigPicturesShareTheBudgetOfEachFrame) {
  std::filesystem::copy_file(dir_ / "big.png", dir_ / "big2.png",
                             std::filesystem::copy_options::overwrite_existing);
  auto first = renderer_->texture("big.png");
  auto second = renderer_->texture("big2.png");
  SDL_Delay(500);  // both decoded by now, as a rule
  size_t total = 0;
  for (int frame = 0; frame < 2000 && renderer_->picturesInPreparation() > 0; ++frame) {
    begin();
    EXPECT_LE(renderer_->uploadedBytes(), eng::GlRenderer::kUploadBytesPerFrame);
    total += renderer_->uploadedBytes();
    end();
    SDL_Delay(1);
  }
  EXPECT_EQ(total, 2 * size_t(kBigW) * kBigH * 4);
  expectStripes(*second);
}

TEST_F(BandTest, APictureDrawnBeforeItIsAllUpIsFinishedThen) {
  auto t = renderer_->texture("big.png");
  const size_t first = framesUntilUpload();
  EXPECT_EQ(renderer_->picturesInPreparation(), 1u);
  expectStripes(*t);
  EXPECT_EQ(renderer_->uploadedBytes(), size_t(kBigW) * kBigH * 4 - first);
  EXPECT_EQ(renderer_->picturesInPreparation(), 0u);
}

// A quad that lies wholly outside the view is not drawn and does not make the
// frame wait for its picture; one that may show is drawn. The projection is a
// perspective one: a quad far from the eye shrinks towards the middle.
struct CullCase {
  const char* name;
  Vertex corners[4];  // bl, br, tl, tr
  bool shows;
};

void PrintTo(const CullCase& c, std::ostream* os) {
  *os << c.name;
}

Vertex corner(float x, float y, float z) {
  return {x, y, z, 0, 0, kWhite};
}

class CullTest : public PictureTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, OnlyWhatMayShowIsDrawnAndWaitedFor) {
  const CullCase& c = GetParam();
  begin();
  // Asked for after the frame began, so nothing but drawing it uploads it now.
  auto t = renderer_->texture("two.png");
  const Vertex* q = c.corners;
  const Vertex v[6] = {q[0], q[1], q[2], q[2], q[1], q[3]};
  renderer_->drawTriangles(t.get(), v, 6);
  end();
  EXPECT_EQ(renderer_->stats().triangles, c.shows ? 2 : 0);
  EXPECT_EQ(renderer_->picturesInPreparation(), c.shows ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, CullTest,
    ::testing::Values(
        CullCase{"RightOfTheView",
                 {corner(kW + 1, 0, 0), corner(kW + 90, 0, 0), corner(kW + 1, kH, 0),
                  corner(kW + 90, kH, 0)},
                 false},
        CullCase{"LeftOfTheView",
                 {corner(-90, 0, 0), corner(-1, 0, 0), corner(-90, kH, 0), corner(-1, kH, 0)},
                 false},
        CullCase{"AboveTheView",
                 {corner(0, kH + 1, 0), corner(kW, kH + 1, 0), corner(0, kH + 50, 0),
                  corner(kW, kH + 50, 0)},
                 false},
        CullCase{"BehindTheEye",
                 {corner(0, 0, 400), corner(kW, 0, 400), corner(0, kH, 400), corner(kW, kH, 400)},
                 false},
        CullCase{"AcrossTheRightEdge",
                 {corner(kW - 1, 0, 0), corner(kW + 90, 0, 0), corner(kW - 1, kH, 0),
                  corner(kW + 90, kH, 0)},
                 true},
        // Corners beyond the left and the right planes, the middle on screen.
        CullCase{"WiderThanTheView",
                 {corner(-50, 40, 0), corner(kW + 50, 40, 0), corner(-50, 60, 0),
                  corner(kW + 50, 60, 0)},
                 true},
        // Right of the view in world x, but drawn half as large far from the eye.
        CullCase{"FarFromTheEye",
                 {corner(kW + 10, 0, -300), corner(kW + 60, 0, -300), corner(kW + 10, kH, -300),
                  corner(kW + 60, kH, -300)},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// 128 x 128, straight alpha: clear at the top, a translucent band, then
// opaque with a gradient, so that it has cells of every kind.
std::vector<uint8_t> bandedPixels(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      const uint8_t a = y < 40 ? 0 : y < 60 ? uint8_t(60 + x) : 255;
      p[0] = uint8_t(x * 2), p[1] = uint8_t(y * 2), p[2] = 90, p[3] = a;
    }
  return px;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

}  // namespace

// A picture with clear and opaque parts is drawn part by part, to the pixels
// the whole picture blended gives.
TEST_F(PictureTest, APictureWithClearAndOpaquePartsDrawsAsTheBlendedWhole) {
  const int n = 128;
  std::vector<uint8_t> straight = bandedPixels(n, n);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), n, n, 32, n * 4,
                                                      SDL_PIXELFORMAT_ABGR8888);
  ASSERT_EQ(IMG_SavePNG(s, (dir_ / "banded.png").c_str()), 0);
  SDL_FreeSurface(s);
  auto parted = renderer_->texture("banded.png");
  auto whole = renderer_->textureFromPixels("whole", n, n, straight.data());
  for (auto [x0, y0, x1, y1] :
       {std::array{0.0f, 0.0f, float(kW), float(kH)}, std::array{13.3f, 4.6f, 171.2f, 97.1f}}) {
    begin();
    rect(x0, y0, x1, y1, kWhite, parted.get());
    end();
    const std::vector<uint8_t> split = pixels_;
    const eng::RenderStats stats = renderer_->stats();
    begin();
    rect(x0, y0, x1, y1, kWhite, whole.get());
    end();
    EXPECT_LE(largestDifference(split, pixels_), 1) << x0;
    // The clear top is not drawn; the opaque part is drawn apart from the band.
    EXPECT_EQ(stats.drawCalls, 2) << x0;
    EXPECT_TRUE(isColor(at(int(x0) + 5, int(y1) - 3), 0, 0, 255, 0));  // the blue clear colour
  }
}

// A picture kept at half its stored size on a screen that shows it at half:
// it keeps its size for layout, has a quarter of the texels, and draws what
// the stored picture draws (at exactly half, linear filtering of the stored
// texels averages each two by two, as the smaller picture's texels do), its
// clear and opaque parts split in the smaller texels as in the stored ones.
TEST_F(PictureTest, APictureKeptSmallerDrawsAsTheStoredOneAndKeepsItsSize) {
  const int w = 2 * kW, h = 2 * kH;
  std::vector<uint8_t> straight = bandedPixels(w, h);
  // Blue alternates pixel by pixel, a detail that only a true average keeps
  // (90 over every two by two).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) straight[(size_t(y) * w + x) * 4 + 2] = (x ^ y) & 1 ? 30 : 150;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_ABGR8888);
  ASSERT_EQ(IMG_SavePNG(s, (dir_ / "big.png").c_str()), 0);
  SDL_FreeSurface(s);
  std::vector<std::string> asked;
  renderer_->setPictureScale([&](const std::string& picture, int pw, int ph) {
    asked.push_back(picture + " " + std::to_string(pw) + "x" + std::to_string(ph));
    return picture == "big.png" ? 0.5f : 1.0f;
  });
  auto kept = renderer_->texture("big.png");
  ASSERT_FALSE(kept->isPlaceholder());
  EXPECT_EQ(kept->width(), w);
  EXPECT_EQ(kept->height(), h);
  const auto& gl = static_cast<const eng::GlTexture&>(*kept);
  EXPECT_EQ(gl.texelWidth(), kW);
  EXPECT_EQ(gl.texelHeight(), kH);
  EXPECT_EQ(asked, std::vector<std::string>{"big.png 400x200"});
  auto stored = renderer_->textureFromPixels("stored", w, h, straight.data());
  begin();
  rect(0, 0, kW, kH, kWhite, kept.get());
  end();
  const std::vector<uint8_t> small = pixels_;
  const eng::RenderStats stats = renderer_->stats();
  begin();
  rect(0, 0, kW, kH, kWhite, stored.get());
  end();
  EXPECT_LE(largestDifference(small, pixels_), 2);
  ASSERT_NE(gl.opacity(), nullptr);
  EXPECT_EQ(gl.opacity()->width, kW);
  EXPECT_EQ(stats.drawCalls, 2);                             // opaque and blended parts
  EXPECT_TRUE(isColor(at(50, kH - 5), 0, 0, 255, 0));        // the clear top is not drawn
  // Opaque: the average of stored columns 200-201 and rows 178-179 (their red
  // 2x and green 2y wrap past 255).
  EXPECT_TRUE(isColor(at(100, 10), 145, 101, 90, 1));
}

// The screen changed: those who ask for a picture from then on get it at the
// new scale; a texture handed out keeps its texels. A JPEG (three bytes a
// pixel, rows padded) made smaller stays opaque.
TEST_F(PictureTest, APictureAskedForAtAnotherScaleIsMadeAgain) {
  ASSERT_TRUE(writeJpeg("wide.jpeg", 66, 32, 10, 200, 30));
  float scale = 0.25f;
  renderer_->setPictureScale([&](const std::string&, int, int) { return scale; });
  auto quarter = renderer_->texture("wide.jpeg");
  EXPECT_EQ(renderer_->texture("wide.jpeg"), quarter);
  scale = 1;
  auto whole = renderer_->texture("wide.jpeg");
  ASSERT_NE(whole, quarter);
  EXPECT_EQ(renderer_->texture("wide.jpeg"), whole);
  for (const auto& [t, texels] : {std::pair{quarter, 17}, std::pair{whole, 66}}) {
    EXPECT_EQ(t->width(), 66);
    const auto& gl = static_cast<const eng::GlTexture&>(*t);
    EXPECT_EQ(gl.texelWidth(), texels);
    begin();
    rect(0, 0, kW, kH, kWhite, t.get());
    end();
    EXPECT_FALSE(gl.isPlaceholder());
    EXPECT_TRUE(gl.isOpaque()) << texels;
    EXPECT_TRUE(isColor(at(kW / 2, kH / 2), 10, 200, 30, 4)) << texels;
  }
}

// The parts of quads that opaque quads drawn later cover are left out;
// what shows beside them is drawn as before.
TEST_F(GlRendererTest, WhatLaterOpaqueQuadsCoverIsLeftOut) {
  const Color4B translucentRed{255, 0, 0, 128}, black{0, 0, 0, 255};
  for (float right : {float(kW), 180.0f}) {
    begin();
    rect(0, 0, kW, kH, kWhite);
    rect(0, 0, kW, kH, translucentRed);
    rect(0, 0, 100, kH, kGreen);
    rect(100, 0, right, kH, black);
    end();
    EXPECT_TRUE(isColor(at(50, 50), 0, 255, 0, 0));
    EXPECT_TRUE(isColor(at(150, 50), 0, 0, 0, 0));
    if (right < kW) {
      EXPECT_TRUE(isColor(at(190, 50), 255, 127, 127, 2));  // translucent red over white
      EXPECT_TRUE(isColor(at(int(right), 50), 255, 127, 127, 2));
      EXPECT_TRUE(isColor(at(int(right) - 1, 50), 0, 0, 0, 0));
    } else {
      EXPECT_EQ(renderer_->stats().triangles, 4);  // the white and the red went entirely
    }
  }
}

namespace {

// A frame that changes one quad is drawn only where that quad is and was:
// the rest of the picture is the last frame's, put back, and the whole is
// the picture a full redraw gives. A green picture stays put; a quad B
// changes (its colour, its place, or its colour inside a clip).
struct PartCase {
  const char* name;
  Color4B colour;      // B's colour in the second frame
  float shift;         // how far B moves to the right
  bool clipped;        // B drawn inside a clip of 120..180 x 30..80
  int drawCalls;       // in the second frame, besides putting the last picture back
  int64_t mostPixels;  // redrawn in the second frame
};

void PrintTo(const PartCase& c, std::ostream* os) {
  *os << c.name;
}

class PartialFrameTest : public GlRendererTest, public ::testing::WithParamInterface<PartCase> {
 protected:
  void frame(const eng::Texture* picture, Color4B colour, float shift, bool clipped) {
    begin();
    rect(10, 10, 50, 50, kWhite, picture);
    if (clipped) {
      renderer_->beginClipMask();
      rect(120, 30, 180, 80, kWhite);
      renderer_->beginClipContent(false);
      rect(100, 20, 190, 90, colour);
      renderer_->endClip();
    } else {
      rect(120 + shift, 30, 180 + shift, 80, colour);
    }
    end();
  }
};

TEST_P(PartialFrameTest, OnlyWhatChangedIsDrawnAgain) {
  const PartCase& c = GetParam();
  const uint8_t green[4] = {0, 255, 0, 255};
  auto picture = renderer_->textureFromPixels("green", 1, 1, green);
  // The last picture kept in a texture and put back, or still on the back
  // buffer (as on a surface whose swap keeps it).
  for (bool onBackBuffer : {false, true}) {
    SCOPED_TRACE(onBackBuffer ? "on the back buffer" : "kept in a texture");
    renderer_->setBackBufferKept(onBackBuffer);
    frame(picture.get(), kRed, 0, c.clipped);
    EXPECT_TRUE(renderer_->lastDamage().whole);  // the first frame
    // The renderer's second frame builds the solid-colour shader and is drawn
    // whole; after that, frames are drawn in parts.
    frame(picture.get(), kRed, 0, c.clipped);
    frame(picture.get(), c.colour, c.shift, c.clipped);
    const eng::GlRenderer::Damage damage = renderer_->lastDamage();
    const int drawCalls = renderer_->stats().drawCalls;
    const bool changed = renderer_->lastFrameChanged();
    const std::vector<uint8_t> partial = pixels_;
    renderer_->setReferenceFrames(true);
    frame(picture.get(), c.colour, c.shift, c.clipped);
    renderer_->setReferenceFrames(false);
    EXPECT_TRUE(renderer_->lastDamage().whole);
    EXPECT_EQ(partial, pixels_);
    EXPECT_FALSE(damage.whole);
    EXPECT_LE(damage.pixels, c.mostPixels);
    EXPECT_EQ(damage.boxes, c.mostPixels > 0 ? 1 : 0);
    EXPECT_EQ(changed, c.mostPixels > 0);
    // The green picture is not drawn again; the kept picture is put back
    // (for the unchanged frame, when it is read).
    EXPECT_EQ(drawCalls, c.drawCalls + (onBackBuffer ? 0 : 1));
    pixels_ = partial;
    EXPECT_TRUE(isColor(at(30, 30), 0, 255, 0, 0));
    EXPECT_TRUE(isColor(at(150 + int(c.shift), 55), c.colour.r, c.colour.g, c.colour.b, 0));
    if (c.clipped) {
      EXPECT_TRUE(isColor(at(110, 55), 0, 0, 255, 0));  // outside the clip: the clear colour
    }
  }
}

// Where the last picture is kept in a texture, the first frame's is not
// copied: the frame after it brings in the solid-colour shader and is drawn
// whole anyway, and the copy would have the launch frame wait for the
// rasteriser. From the second frame on, pictures are kept and frames drawn
// in parts.
TEST_F(GlRendererTest, TheFirstFrameIsNotKeptTheFramesAfterItAre) {
  const size_t whole = size_t(kW) * kH * 4;
  for (auto [shift, keptAfter, drawnWhole] :
       {std::tuple{0, size_t(0), true}, {0, whole, true}, {10, whole, false}}) {
    begin();
    rect(20 + float(shift), 20, 60 + float(shift), 60, kRed);
    end();
    EXPECT_EQ(renderer_->keptFrameBytes(), keptAfter) << shift;
    EXPECT_EQ(renderer_->lastDamage().whole, drawnWhole) << shift;
    EXPECT_TRUE(isColor(at(50 + shift, 40), 255, 0, 0, 0)) << shift;
  }
}

constexpr Color4B kYellow{255, 255, 0, 255};
INSTANTIATE_TEST_SUITE_P(Renderer, PartialFrameTest,
                         ::testing::Values(
                             // B's 60 x 50 pixels, a few more around for rounding
                             PartCase{"AColourChanges", kYellow, 0, false, 1, 66 * 56},
                             // where B was and where it is, as one box
                             PartCase{"AQuadMoves", kRed, 10, false, 1, 76 * 56},
                             // the clipped quad's 90 x 70 pixels; mask, content and the
                             // stencil pass closing the clip
                             PartCase{"AColourChangesInsideAClip", kYellow, 0, true, 3, 96 * 76},
                             PartCase{"NothingChanges", kRed, 0, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A label whose text changes to one of the same size gets its old place on
// the text page: the quad drawing it is the same as before, only the texels
// under it were written. The frame is still redrawn there, and only there.
TEST_F(GlRendererTest, ATextRewrittenInItsOldPlaceIsDrawnAgain) {
  auto& fonts = eng::Fonts::instance();
  auto still = renderer_->textTexture(fonts.render("arial", true, 24, "Bid"));
  auto counter = renderer_->textTexture(fonts.render("arial", true, 24, "12"));
  auto draw = [&] {
    begin({0, 0, 0, 255});
    rect(10, 10, 10 + float(still->width()), 10 + float(still->height()), kWhite, still.get());
    rect(120, 40, 120 + float(counter->width()), 40 + float(counter->height()), kWhite,
         counter.get());
    end();
  };
  draw();
  draw();  // the second frame, which builds the solid-colour shader, is drawn whole
  const std::vector<uint8_t> twelve = pixels_;
  const float u = static_cast<const eng::GlTexture*>(counter.get())->u(0);
  counter.reset();
  counter = renderer_->textTexture(fonts.render("arial", true, 24, "13"));
  ASSERT_EQ(static_cast<const eng::GlTexture*>(counter.get())->u(0), u);  // the same place
  draw();
  const eng::GlRenderer::Damage damage = renderer_->lastDamage();
  const std::vector<uint8_t> thirteen = pixels_;
  renderer_->setReferenceFrames(true);
  draw();
  renderer_->setReferenceFrames(false);
  EXPECT_NE(twelve, thirteen);
  EXPECT_EQ(thirteen, pixels_);
  EXPECT_FALSE(damage.whole);
  EXPECT_EQ(damage.boxes, 1);
  EXPECT_LE(damage.pixels, int64_t(counter->width() + 6) * (counter->height() + 6));
}

}  // namespace

namespace {

// What the kept picture is put back over: the frame outside the boxes, every
// such pixel once, and no pixel of a box.
TEST(FrameDamageTest, OutsideTheBoxesIsCoveredOnceAndTheBoxesNotAtAll) {
  constexpr int W = 40, H = 30;
  const std::vector<std::vector<eng::PixelBox>> cases = {
      {},
      {{5, 5, 15, 12}},
      {{0, 0, 40, 30}},
      {{0, 0, 10, 30}, {30, 0, 40, 30}},
      {{5, 5, 20, 20}, {10, 10, 30, 25}, {2, 22, 8, 29}, {35, 0, 45, 5}},  // overlapping, one past the edge
      {{5, 5, 35, 25}, {10, 10, 20, 15}},  // one inside another
  };
  for (const auto& boxes : cases) {
    std::vector<eng::PixelBox> pieces;
    eng::FrameDamage::outside(boxes, W, H, pieces);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const eng::PixelBox pixel{x, y, x + 1, y + 1};
        const bool inBox = std::any_of(boxes.begin(), boxes.end(),
                                       [&](const eng::PixelBox& b) { return b.meets(pixel); });
        const auto covering = std::count_if(pieces.begin(), pieces.end(),
                                            [&](const eng::PixelBox& p) { return p.meets(pixel); });
        ASSERT_EQ(covering, inBox ? 0 : 1) << "pixel " << x << ", " << y << " of case with "
                                           << boxes.size() << " boxes";
      }
    }
  }
}

// On a back buffer holding an older picture, a frame redraws its own damage
// and that of every frame presented since that picture; whole when the age
// is unknown, older than remembered, or a frame since was drawn whole.
TEST(FrameDamageTest, AnOlderBackBufferRedrawsWhatChangedSinceItsPicture) {
  constexpr int W = 400, H = 300;
  auto partial = [](std::vector<eng::PixelBox> boxes) {
    eng::FrameDamage::Result r;
    r.whole = false;
    r.boxes = std::move(boxes);
    return r;
  };
  const eng::PixelBox a{0, 0, 10, 10}, b{100, 100, 110, 110}, c{300, 200, 310, 210},
      own{200, 0, 210, 10};
  eng::FrameDamage damage;
  damage.presented(partial({a}));
  damage.presented(partial({b}));
  damage.presented(partial({c}));  // the last presented
  struct Case {
    int age;
    bool whole;
    std::vector<eng::PixelBox> covered;
  };
  const std::vector<Case> cases = {
      {1, false, {own}}, {2, false, {own, c}}, {3, false, {own, c, b}},
      {4, false, {own, c, b, a}}, {0, true, {}}, {5, true, {}},
  };
  for (const Case& k : cases) {
    const eng::FrameDamage::Result r = damage.sinceAge(partial({own}), k.age, W, H);
    EXPECT_EQ(r.whole, k.whole) << "age " << k.age;
    if (r.whole) continue;
    int64_t area = 0;
    for (const eng::PixelBox& box : r.boxes) area += box.area();
    EXPECT_LE(area, int64_t(k.covered.size()) * 100 + 2 * 16384) << "age " << k.age;  // joined near ones
    for (const eng::PixelBox& want : k.covered)
      EXPECT_TRUE(std::any_of(r.boxes.begin(), r.boxes.end(), [&](const eng::PixelBox& got) {
        return got.x0 <= want.x0 && got.y0 <= want.y0 && got.x1 >= want.x1 && got.y1 >= want.y1;
      })) << "age " << k.age;
  }
  damage.presented({});  // a frame drawn whole
  EXPECT_FALSE(damage.sinceAge(partial({own}), 1, W, H).whole);
  EXPECT_TRUE(damage.sinceAge(partial({own}), 2, W, H).whole);
}

// While frames change whole, one after another, the kept picture of the last
// one is let go; at the first frame that changes only in parts it is drawn
// whole and kept again, and the frames after it are drawn in parts.
TEST_F(GlRendererTest, AKeptPictureIsLetGoWhileFramesChangeWholeAndTakenBack) {
  renderer_->setBackBufferKept(false);
  auto frame = [&](Color4B clear, float x) {
    begin(clear);
    rect(10, 10, 50, 50, kWhite);
    rect(x, 30, x + 40, 70, kRed);
    end();
  };
  frame(kWhite, 100);
  frame(kWhite, 100);  // builds the solid-colour shader: whole
  EXPECT_GT(renderer_->keptFrameBytes(), 0u);
  // Those two are the first of the whole frames in a row.
  for (int i = 2; i < eng::GlRenderer::kWholeFramesBeforeRelease; ++i) {
    ASSERT_GT(renderer_->keptFrameBytes(), 0u) << "frame " << i;
    frame(Color4B{uint8_t(i), uint8_t(i * 7), 0, 255}, 100);  // another clear colour: whole
    ASSERT_TRUE(renderer_->lastDamage().whole);
  }
  EXPECT_EQ(renderer_->keptFrameBytes(), 0u);
  frame(kWhite, 100);  // the clear colour changes once more
  EXPECT_EQ(renderer_->keptFrameBytes(), 0u);
  frame(kWhite, 110);  // only the red square moves: drawn whole, the picture kept
  EXPECT_TRUE(renderer_->lastDamage().whole);
  EXPECT_EQ(renderer_->keptFrameBytes(), size_t(kW) * kH * 4);
  frame(kWhite, 120);
  EXPECT_FALSE(renderer_->lastDamage().whole);
  const std::vector<uint8_t> partial = pixels_;
  renderer_->setReferenceFrames(true);
  frame(kWhite, 120);
  renderer_->setReferenceFrames(false);
  EXPECT_EQ(partial, pixels_);
}

// A scene switch keeps no picture of its frames: unchanged frames need none,
// a changed one is drawn whole; after the switch the first frame is drawn
// whole and kept, and the next ones are drawn in parts again.
TEST_F(GlRendererTest, ASceneSwitchKeepsNoPictureOfItsFrames) {
  renderer_->setBackBufferKept(false);
  auto frame = [&](float x) {
    begin(kWhite);
    rect(10, 10, 50, 50, kWhite);
    rect(x, 30, x + 40, 70, kRed);
    end();
  };
  frame(100);
  frame(100);  // builds the solid-colour shader: whole
  frame(110);
  ASSERT_GT(renderer_->keptFrameBytes(), 0u);
  renderer_->setSwitchingScenes(true);
  EXPECT_EQ(renderer_->keptFrameBytes(), 0u);
  const std::vector<uint8_t> before = pixels_;
  frame(110);  // the same picture: nothing drawn; read back, it is drawn then
  EXPECT_FALSE(renderer_->lastFrameChanged());
  EXPECT_EQ(before, pixels_);
  frame(120);  // changed: drawn whole, nothing kept
  EXPECT_TRUE(renderer_->lastDamage().whole);
  EXPECT_EQ(renderer_->keptFrameBytes(), 0u);
  const std::vector<uint8_t> duringSwitch = pixels_;
  renderer_->setReferenceFrames(true);
  frame(120);
  renderer_->setReferenceFrames(false);
  EXPECT_EQ(duringSwitch, pixels_);
  renderer_->setSwitchingScenes(false);
  frame(130);
  EXPECT_TRUE(renderer_->lastDamage().whole);
  EXPECT_EQ(renderer_->keptFrameBytes(), size_t(kW) * kH * 4);
  frame(140);
  EXPECT_FALSE(renderer_->lastDamage().whole);
  const std::vector<uint8_t> after = pixels_;
  renderer_->setReferenceFrames(true);
  frame(140);
  renderer_->setReferenceFrames(false);
  EXPECT_EQ(after, pixels_);
}

}  // namespace

namespace {

// Two back buffers in turn, their age told: every frame presented is the
// frame drawn whole, and a frame equal to the last, read back (a
// screenshot), is its picture, not the older one its buffer held.
TEST_F(GlRendererTest, BackBuffersOfAnAgeShowEveryFrameAsDrawnWhole) {
  testing_gl::SwapChain chain(kW, kH, {0, 1});
  ASSERT_TRUE(chain.ok());
  auto frame = [&](float x, Color4B colour) {
    renderer_->setBackBufferAge(chain.age());
    begin();
    rect(10, 10, 50, 50, kWhite);
    rect(x, 30, x + 40, 70, colour);
    end();
  };
  auto reference = [&](float x, Color4B colour) {
    chain.bindAside();
    renderer_->setReferenceFrames(true);
    frame(x, colour);
    renderer_->setReferenceFrames(false);
    chain.bindBack();
    return pixels_;
  };
  const struct {
    float x;
    Color4B colour;
  } steps[] = {{100, kRed}, {100, kRed}, {110, kRed}, {120, kRed}, {120, kGreen},
               {130, kGreen}, {130, kGreen}, {60, kRed}, {60, kRed}};
  int partial = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    frame(steps[i].x, steps[i].colour);
    const std::vector<uint8_t> shown = pixels_;
    const bool changed = renderer_->lastFrameChanged();
    if (changed) {
      partial += renderer_->lastDamage().whole ? 0 : 1;
      chain.present();
    }
    EXPECT_EQ(shown, reference(steps[i].x, steps[i].colour));
  }
  EXPECT_GE(partial, 4);  // drawn in parts from the third frame on, on buffers of age 2
}

}  // namespace
