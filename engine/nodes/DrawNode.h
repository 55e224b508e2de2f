#pragma once
// Vector drawing: filled convex polygons with an optional border, in the node's
// own coordinates.
#include <memory>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class DrawNode : public Node {
 public:
  static std::shared_ptr<DrawNode> create(float defaultLineWidth = 2);
  void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth,
                   Color4F border);
  void clear();
  struct Polygon {
    std::vector<Vec2> points;
    Color4F fill;
    float borderWidth;
    Color4F border;
  };
  const std::vector<Polygon>& polygons() const { return polygons_; }
  float defaultLineWidth() const { return lineWidth_; }
  void draw(Renderer& renderer, const Mat4& nodeToWorld) override;
  std::string typeName() const override { return "DrawNode"; }

 private:
  std::vector<Polygon> polygons_;
  float lineWidth_ = 2;
};

}  // namespace eng
