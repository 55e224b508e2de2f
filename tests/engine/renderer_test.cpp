// The null renderer: pictures keep their true pixel size (read from the file
// header), missing pictures get a placeholder, and draw calls are counted with
// the batching rule of the GL renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Platform.h"
#include "engine/render/NullRenderer.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

const std::filesystem::path kFixtures = ENGINE_FIXTURES_DIR;

// Points the harness at the fixture pictures, so that tests can name them by bare file name and
// get real sizes.
Harness::Options withFixtures() {
  Harness::Options o;
  o.assets = kFixtures;
  return o;
}

// Binary mode keeps line-end bytes in the headers from being translated. The stream closes on
// return, so the file is complete before it is read.
void writeBytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(PictureSize, ReadsRealPngAndJpegFiles) {
  struct Case {
    const char* file;
    int w, h;
  };
  // The progressive file matters because such JPEGs mark their frame differently from baseline
  // ones.
  for (const Case& c : {Case{"red_37x19.png", 37, 19}, Case{"green_23x41.jpeg", 23, 41},
                        Case{"blue_300x7_progressive.jpeg", 300, 7}}) {
    SCOPED_TRACE(c.file);
    int w = 0, h = 0;
    ASSERT_TRUE(readPictureSize((kFixtures / c.file).string(), w, h));
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST(PictureSize, HandWrittenHeadersAndDamagedFiles) {
  Harness h;  // for its temporary folder
  const auto dir = h.dataDir();
  // There is no picture data behind the header, so a correct size shows that the header alone is
  // enough.
  const std::vector<unsigned char> pngHeader = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                0,    0,   0,   13,  'I',  'H',  'D',  'R',
                                                0,    0,   2,   0,   0,    0,    1,    1};
  // SOI, fill bytes, an APP1 segment of 4 bytes, then SOF1: 480 high, 640 wide.
  const std::vector<unsigned char> jpegHeader = {0xff, 0xd8, 0xff, 0xff, 0xe1, 0x00, 0x04,
                                                 0xaa, 0xbb, 0xff, 0xc1, 0x00, 0x11, 0x08,
                                                 0x01, 0xe0, 0x02, 0x80, 0x03};
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool ok;
    int w, h;
  };
  // The sizes of the failing cases are never compared, so their zeros are only fillers.
  std::vector<Case> cases = {
      {"png header only", pngHeader, true, 512, 257},
      {"jpeg with fill bytes and an app segment", jpegHeader, true, 640, 480},
      {"png cut short", {pngHeader.begin(), pngHeader.begin() + 20}, false, 0, 0},
      {"jpeg cut before the frame", {jpegHeader.begin(), jpegHeader.begin() + 9}, false, 0, 0},
      {"jpeg whose scan comes before any frame", {0xff, 0xd8, 0xff, 0xda, 0x00, 0x02}, false, 0, 0},
      {"jpeg segment length below two", {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x01}, false, 0, 0},
      {"text file", {'h', 'e', 'l', 'l', 'o'}, false, 0, 0},
      {"empty file", {}, false, 0, 0},
  };
  // A zero width must be refused even though the header is complete.
  auto zeroWide = pngHeader;
  zeroWide[18] = 0;
  cases.push_back({"png of width 0", zeroWide, false, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One name without an extension serves every case, so the format has to be recognised from the
    // content. Opening the file for writing empties it, so a short case keeps no bytes from a
    // longer one.
    const auto path = dir / "picture";
    writeBytes(path, c.bytes);
    // Starting from -1 exposes a reader that reports success without setting the size.
    int w = -1, hh = -1;
    EXPECT_EQ(readPictureSize(path.string(), w, hh), c.ok);
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(hh, c.h);
    }
  }
  int w = 0, hh = 0;
  EXPECT_FALSE(readPictureSize((dir / "absent.png").string(), w, hh));
}

TEST(NullRenderer, SpriteTakesThePicturesTrueSizeOrARectangleOfIt) {
  Harness h(withFixtures());
  auto whole = Sprite::create("red_37x19.png");
  EXPECT_EQ(whole->getContentSize(), Size(37, 19));
  EXPECT_FALSE(whole->isPlaceholder());
  // The sprite takes the size of the rectangle, 10 x 20, and not that of the 23 x 41 picture.
  auto part = Sprite::create("green_23x41.jpeg", Rect(3, 4, 10, 20));
  EXPECT_EQ(part->getContentSize(), Size(10, 20));
  // A new picture drops the old rectangle, so the sprite shows all 300 x 7 of it until another
  // rectangle is set.
  part->setPicture("blue_300x7_progressive.jpeg");
  EXPECT_EQ(part->getContentSize(), Size(300, 7));
  part->setTextureRect(Rect(0, 0, 100, 7));
  EXPECT_EQ(part->getContentSize(), Size(100, 7));
}

TEST(NullRenderer, MissingPictureGivesAPlaceholderAndOneLogLine) {
  Harness h(withFixtures());
  std::vector<std::string> lines;
  setLogSink([&](const std::string&, const std::string& message) { lines.push_back(message); });
  auto a = Sprite::create("nowhere/ghost.png");
  auto b = Sprite::create("nowhere/ghost.png");
  // The first two sprites are still alive here. The third request must neither log again nor add a
  // second cache entry.
  Director::instance().renderer().releaseUnusedTextures();
  auto c = Sprite::create("nowhere/ghost.png");  // asked again after a release
  // The sink refers to a local vector, so it is removed before the ASSERT below, which may leave
  // the test early.
  setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nowhere/ghost.png"), std::string::npos);
  EXPECT_TRUE(a->isPlaceholder());
  EXPECT_EQ(a->getContentSize(),
            Size(NullRenderer::kPlaceholderSize, NullRenderer::kPlaceholderSize));
  EXPECT_EQ(Director::instance().renderer().cachedTextureCount(), 1u);
}

TEST(NullRenderer, ReleasesOnlyPicturesNoNodeUses) {
  Harness h(withFixtures());
  Renderer& r = Director::instance().renderer();
  auto kept = Sprite::create("red_37x19.png");
  // The returned pointer is dropped at once, so the picture stays in the cache with no node using
  // it: two entries before the release, one after.
  Sprite::create("green_23x41.jpeg");
  EXPECT_EQ(r.cachedTextureCount(), 2u);
  r.releaseUnusedTextures();
  EXPECT_EQ(r.cachedTextureCount(), 1u);
  EXPECT_EQ(Sprite::create("red_37x19.png")->getContentSize(), Size(37, 19));
}

TEST(NullRenderer, ConsecutiveTrianglesOfOnePictureAndClipStateAreOneDrawCall) {
  Harness h(withFixtures());
  auto scene = Scene::create();
  // All sprites share one position and z-order, so they are drawn in the order they are added, and
  // that order decides the batches.
  auto add = [&](const std::string& picture) {
    auto s = Sprite::create(picture);
    s->setPosition(100, 100);
    scene->addChild(s);
    return s;
  };
  add("red_37x19.png");
  add("red_37x19.png");
  add("red_37x19.png");
  h.runScene(scene);
  // The statistics describe the last drawn frame, so a frame must pass after each change before
  // they are read.
  h.step(1);
  EXPECT_EQ(Director::instance().lastFrameStats().drawCalls, 1);
  EXPECT_EQ(Director::instance().lastFrameStats().quads, 3);

  // Another picture in between breaks the batch: red | green | red.
  scene->getChildren()[1]->removeFromParent();
  auto green = add("green_23x41.jpeg");
  add("red_37x19.png");
  h.step(1);
  // Children in order: red, red, green, red.
  EXPECT_EQ(Director::instance().lastFrameStats().drawCalls, 3);

  // Hidden and fully transparent nodes draw nothing.
  green->setVisible(false);
  h.step(1);
  EXPECT_EQ(Director::instance().lastFrameStats().drawCalls, 1);
  // Made visible again first, so that only the opacity can explain the single call.
  green->setVisible(true);
  green->setOpacity(0);
  h.step(1);
  EXPECT_EQ(Director::instance().lastFrameStats().drawCalls, 1);
}

TEST(NullRenderer, ClippingBreaksTheBatchAndNests) {
  Harness h(withFixtures());
  auto scene = Scene::create();
  auto stencil = DrawNode::create();
  stencil->drawPolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {1, 1, 1, 1}, 0, {1, 1, 1, 1});
  auto clip = ClippingNode::create(stencil);
  auto inside = Sprite::create("red_37x19.png");
  clip->addChild(inside);
  // All three sprites use the same picture and would be one call without the clip, so the extra
  // calls come from the clipping alone.
  scene->addChild(Sprite::create("red_37x19.png"));
  scene->addChild(clip);
  scene->addChild(Sprite::create("red_37x19.png"));
  h.runScene(scene);
  h.step(1);
  // sprite | stencil | sprite inside | sprite after the clip
  EXPECT_EQ(Director::instance().lastFrameStats().drawCalls, 4);
  auto* nr = dynamic_cast<NullRenderer*>(&Director::instance().renderer());
  // The clip depth is read through the concrete type, so a failed cast must stop the test before
  // the pointer is used.
  ASSERT_NE(nr, nullptr);
  // A depth of 0 after the frame shows that the clip which was opened was also closed.
  EXPECT_EQ(nr->clipDepth(), 0);
}

TEST(DrawNode, ShapesBecomeTrianglesWithBorders) {
  auto d = DrawNode::create();
  // A square: two fill triangles and four border edges of two triangles each.
  d->drawPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 1, 1, 1}, 2, {1, 0, 0, 1});
  EXPECT_EQ(d->triangleCount(), 2u + 8u);
  EXPECT_EQ(d->polygons().size(), 1u);
  // No border when its width is 0, no fill when it is transparent.
  d->clear();
  d->drawPolygon({{0, 0}, {10, 0}, {5, 8}}, {1, 1, 1, 1}, 0, {1, 1, 1, 1});
  d->drawPolygon({{0, 0}, {10, 0}, {5, 8}}, {0, 0, 0, 0}, 1, {1, 1, 1, 1});
  // The first shape is one fill triangle without a border; the second has no fill, but three
  // border edges of two triangles each.
  EXPECT_EQ(d->triangleCount(), 1u + 6u);
  d->clear();
  d->drawSegment({0, 0}, {10, 0}, 1, {1, 1, 1, 1});
  d->drawSolidRect({0, 0}, {5, 5}, {1, 1, 1, 1});
  d->drawRect({0, 0}, {5, 5}, {1, 1, 1, 1});
  // The segment and the solid rectangle take two triangles each, and the outline has four edges of
  // two each, 12 in all.
  EXPECT_EQ(d->triangleCount(), 2u + 2u + 8u);
  d->drawDot({0, 0}, 3, {1, 1, 1, 1});
  // The dot must add to those 12; how many triangles make it round is left open.
  EXPECT_GT(d->triangleCount(), 12u);
}
