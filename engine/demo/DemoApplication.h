#pragma once
// The engine's own small scene: a gradient, a rounded clipped panel, pictures,
// a picture turning about its vertical axis, labels in several scripts and a
// button. It exercises the renderer end to end without any game code.
#include <memory>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/platform/Application.h"

namespace eng {

class DemoApplication : public Application {
 public:
  void initContextAttributes(ContextAttributes& attributes) override;
  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;
};

std::unique_ptr<Application> makeDemoApplication();

// The outline of a rectangle with rounded corners (counter-clockwise, convex),
// from (0, 0) to size, with the given corner radius and segments per corner.
std::vector<Vec2> roundedRectangle(Size size, float radius, int segmentsPerCorner);

}  // namespace eng
