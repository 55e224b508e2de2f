// What nodes hand to the renderer: world-space vertices (with depth for turned
// nodes), texture coordinates of a picture's rectangle, colours with the
// cascaded opacity, gradient ends, and the order of drawing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/NullRenderer.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Keeps every vertex of the last frame.
class RecordingRenderer : public NullRenderer {
 public:
  // The vertices are copied so that a test can read them after the frame is drawn. The texture is
  // a plain pointer and is not owned.
  struct Draw {
    const Texture* texture;
    std::vector<Vertex> vertices;
  };
  std::vector<Draw> draws;
  void beginFrame(int w, int h, const Mat4& projection, Color4B clear) override {
    // Each frame starts an empty list, so index 0 is the first draw of the latest frame even when
    // a test draws twice.
    draws.clear();
    NullRenderer::beginFrame(w, h, projection, clear);
  }
  void drawTriangles(const Texture* texture, const Vertex* v, size_t count) override {
    draws.push_back({texture, std::vector<Vertex>(v, v + count)});
    NullRenderer::drawTriangles(texture, v, count);
  }
};

struct DrawingFixture : ::testing::Test {
  // The asset directory has to be in the options before the harness is built, so a lambda fills
  // them in while the member is initialised.
  Harness h{[] {
    Harness::Options o;
    o.assets = ENGINE_FIXTURES_DIR;
    return o;
  }()};
  // Not owned: the director holds the renderer, and this pointer is good for as long as the
  // renderer stays installed.
  RecordingRenderer* rec = nullptr;
  ScenePtr scene;
  void SetUp() override {
    auto r = std::make_unique<RecordingRenderer>();
    rec = r.get();
    Director::instance().setRenderer(std::move(r));
    scene = Scene::create();
    h.runScene(scene);
  }
  // Takes a pointer to the vertex field, so one function serves x, y, z, u and v. The list must
  // not be empty, as its first vertex is the starting value.
  float minOf(const std::vector<Vertex>& v, float Vertex::*f) {
    float m = v[0].*f;
    for (const Vertex& x : v) m = std::min(m, x.*f);
    return m;
  }
  float maxOf(const std::vector<Vertex>& v, float Vertex::*f) {
    float m = v[0].*f;
    for (const Vertex& x : v) m = std::max(m, x.*f);
    return m;
  }
};

}  // namespace

TEST_F(DrawingFixture, SpriteRectangleMapsToItsPartOfThePicture) {
  // A 10 x 5 piece of the 37 x 19 picture, 2 px from its left and 4 from its top.
  auto s = Sprite::create("red_37x19.png", Rect(2, 4, 10, 5));
  // With the anchor in the lower left corner the position is that corner, so the 10 x 5 piece
  // spans 100 to 110 and 50 to 55.
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 50);
  scene->addChild(s);
  Director::instance().drawFrame();
  ASSERT_EQ(rec->draws.size(), 1u);
  const auto& v = rec->draws[0].vertices;
  // Two triangles make up the rectangle, so two of its corners appear twice.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(minOf(v, &Vertex::x), 100);
  EXPECT_EQ(maxOf(v, &Vertex::x), 110);
  EXPECT_EQ(minOf(v, &Vertex::y), 50);
  EXPECT_EQ(maxOf(v, &Vertex::y), 55);
  // Texture coordinates are fractions of the whole picture: the piece runs from 2 to 2 + 10 = 12
  // of 37 pixels across and from 4 to 9 of 19 down.
  EXPECT_NEAR(minOf(v, &Vertex::u), 2.0f / 37, 1e-6f);
  EXPECT_NEAR(maxOf(v, &Vertex::u), 12.0f / 37, 1e-6f);
  EXPECT_NEAR(minOf(v, &Vertex::v), 4.0f / 19, 1e-6f);
  EXPECT_NEAR(maxOf(v, &Vertex::v), 9.0f / 19, 1e-6f);
  // The top edge (greater y) samples the picture's upper rows (smaller v).
  for (const Vertex& x : v) {
    EXPECT_NEAR(x.v, x.y == 55 ? 4.0f / 19 : 9.0f / 19, 1e-6f);
  }
  // Mirrored: the left edge samples the right of the piece.
  s->setFlippedX(true);
  Director::instance().drawFrame();
  for (const Vertex& x : rec->draws[0].vertices) {
    EXPECT_NEAR(x.u, x.x == 100 ? 12.0f / 37 : 2.0f / 37, 1e-6f);
  }
}

TEST_F(DrawingFixture, ColourAndOpacityReachTheVertices) {
  auto layer = LayerColor::create({10, 20, 30, 200}, Size(50, 50));
  // The opacity set here replaces the alpha of 200 given at creation. The result is 128, not the
  // product of the two, which would be about 100.
  layer->setOpacity(128);
  auto s = Sprite::create("red_37x19.png");
  s->setColor({255, 0, 0});
  layer->addChild(s);
  scene->addChild(layer);
  Director::instance().drawFrame();
  ASSERT_EQ(rec->draws.size(), 2u);
  // A plain colour is drawn without a texture.
  EXPECT_EQ(rec->draws[0].texture, nullptr);
  EXPECT_EQ(rec->draws[0].vertices[0].color, (Color4B{10, 20, 30, 128}));
  // The sprite has its own colour but takes the opacity of the layer it hangs on.
  EXPECT_EQ(rec->draws[1].vertices[0].color, (Color4B{255, 0, 0, 128}));
}

TEST_F(DrawingFixture, GradientRunsFromTheStartColourAtTheTopToTheEndAtTheBottom) {
  auto g = LayerGradient::create({0, 255, 255, 245}, {128, 128, 128, 245});
  g->setContentSize({300, 200});
  scene->addChild(g);
  Director::instance().drawFrame();
  ASSERT_EQ(rec->draws.size(), 1u);
  for (const Vertex& v : rec->draws[0].vertices) {
    // The layer is 200 high and sits at the origin, so y = 200 is its top edge; all other vertices
    // must carry the end colour.
    EXPECT_EQ(v.color, v.y == 200 ? (Color4B{0, 255, 255, 245}) : (Color4B{128, 128, 128, 245}));
  }
}

TEST_F(DrawingFixture, TurnedCardLeavesTheScreenPlane) {
  auto card = Sprite::create("green_23x41.jpeg");
  card->setPosition(500, 500);
  card->setRotationY(90);
  scene->addChild(card);
  Director::instance().drawFrame();
  ASSERT_EQ(rec->draws.size(), 1u);
  const auto& v = rec->draws[0].vertices;
  // A quarter turn about the vertical axis swings the card's width of 23 out of x and into z, so
  // it is seen edge-on.
  EXPECT_NEAR(minOf(v, &Vertex::x), maxOf(v, &Vertex::x), 1e-3f);
  EXPECT_NEAR(maxOf(v, &Vertex::z) - minOf(v, &Vertex::z), 23, 1e-3f);
}

TEST_F(DrawingFixture, NegativeZChildrenDrawBeforeTheirParent) {
  auto parent = LayerColor::create({1, 1, 1, 255}, Size(10, 10));
  auto behind = LayerColor::create({2, 2, 2, 255}, Size(10, 10));
  auto front = LayerColor::create({3, 3, 3, 255}, Size(10, 10));
  // The front child is added first, so the order of drawing has to come from z and not from the
  // order of adding.
  parent->addChild(front, 1);
  parent->addChild(behind, -1);
  scene->addChild(parent);
  Director::instance().drawFrame();
  ASSERT_EQ(rec->draws.size(), 3u);
  // The red values 2, 1 and 3 tell the layers apart: the one behind, the parent, the one in front.
  EXPECT_EQ(rec->draws[0].vertices[0].color.r, 2);
  EXPECT_EQ(rec->draws[1].vertices[0].color.r, 1);
  EXPECT_EQ(rec->draws[2].vertices[0].color.r, 3);
}
