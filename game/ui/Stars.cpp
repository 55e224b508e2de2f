#include "game/ui/Stars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nodes/DrawNode.h"

namespace game::ui {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kGap = 0.15f;  // between two stars, in star sizes

// A five-pointed star of outer radius `r` centred at `c`: a pentagon and its five points,
// each convex, so that any polygon fill draws them right.
void drawStar(eng::DrawNode& draw, eng::Vec2 c, float r, eng::Color4F fill, eng::Color4F edge) {
  const float inner = 0.45f * r;
  std::vector<eng::Vec2> outerPts, innerPts;
  for (int i = 0; i < 5; ++i) {
    const float a = kPi / 2 + i * 2 * kPi / 5;
    const float b = a + kPi / 5;
    outerPts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    innerPts.push_back({c.x + inner * std::cos(b), c.y + inner * std::sin(b)});
  }
  draw.drawPolygon(innerPts, fill, 0, fill);
  for (int i = 0; i < 5; ++i) {
    const eng::Vec2 before = innerPts[static_cast<size_t>((i + 4) % 5)];
    draw.drawPolygon({before, outerPts[static_cast<size_t>(i)], innerPts[static_cast<size_t>(i)]},
                     fill, 0, fill);
  }
  // The outline over the pieces, so that the seams do not show.
  std::vector<eng::Vec2> outline;
  for (int i = 0; i < 5; ++i) {
    outline.push_back(outerPts[static_cast<size_t>(i)]);
    outline.push_back(innerPts[static_cast<size_t>(i)]);
  }
  for (size_t i = 0; i < outline.size(); ++i) {
    draw.drawSegment(outline[i], outline[(i + 1) % outline.size()], std::max(1.0f, r / 14), edge);
  }
}

}  // namespace

std::shared_ptr<StarRow> StarRow::create(int earned, int total, float size) {
  auto row = std::make_shared<StarRow>();
  row->earned_ = std::clamp(earned, 0, total);
  row->total_ = total;
  const float step = size * (1 + kGap);
  const float width = total > 0 ? total * step - kGap * size : 0;
  row->setContentSize(eng::Size(width, size));
  row->setAnchorPoint({0.5f, 0.5f});
  auto draw = eng::DrawNode::create();
  const eng::Color4F gold = kGold, goldEdge{0.55f, 0.35f, 0.0f, 1.0f};
  const eng::Color4F grey = kGrey, greyEdge{0.3f, 0.3f, 0.33f, 1.0f};
  for (int i = 0; i < total; ++i) {
    const bool lit = i < row->earned_;
    drawStar(*draw, {size / 2 + i * step, size / 2}, size / 2, lit ? gold : grey,
             lit ? goldEdge : greyEdge);
  }
  row->addChild(draw);
  return row;
}

}  // namespace game::ui
