#pragma once
// Vector drawing in the node's own coordinates: filled convex polygons with an
// optional border, thick segments, round dots and rectangles. Shapes are turned
// into triangles when they are added; drawing only transforms them.
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace eng {

class DrawNode : public Node {
 public:
  static std::shared_ptr<DrawNode> create(float defaultLineWidth = 2);
  void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth,
                   Color4F border);
  // A line of the given half-thickness.
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
  void drawDot(Vec2 centre, float radius, Color4F color);
  // The outline (of the default line width) and the filled rectangle between two corners.
  void drawRect(Vec2 origin, Vec2 destination, Color4F color);
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  void clear();
  struct Polygon {
    std::vector<Vec2> points;
    Color4F fill;
    float borderWidth;
    Color4F border;
  };
  const std::vector<Polygon>& polygons() const { return polygons_; }
  float defaultLineWidth() const { return lineWidth_; }
  size_t triangleCount() const { return triangles_.size() / 3; }
  void draw(Renderer& renderer, const Mat4& nodeToWorld) override;
  std::string typeName() const override { return "DrawNode"; }

 private:
  struct Corner {
    Vec2 at;
    Color4B color;
  };
  void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
  void addQuadAlong(Vec2 from, Vec2 to, float halfWidth, Color4B color);
  std::vector<Polygon> polygons_;
  std::vector<Corner> triangles_;  // three corners each
  std::vector<Vertex> scratch_;    // reused every frame
  float lineWidth_ = 2;
};

}  // namespace eng
