/*
 * Supplies the drawing surface and the arithmetic that fits areas into frames. View::create asks
 * the installed factory first and builds a headless view when there is none or it returns null.
 * The placement functions work from their arguments alone.
 */
#include "engine/core/View.h"

#include <algorithm>

#include "engine/core/Redraw.h"

namespace eng {

namespace {
View::Factory& viewFactory() {
  static View::Factory* factory = new View::Factory;
  return *factory;
}
Size headlessFrameSize{1280, 720};
}  // namespace

std::shared_ptr<View> View::create(const std::string& name) {
  if (viewFactory()) {
    if (auto view = viewFactory()(name)) return view;
  }
  return std::make_shared<View>(name, headlessFrameSize);
}

void View::setFactory(Factory factory) {
  viewFactory() = std::move(factory);
}

void View::setFrameSize(Size s) {
  if (!(s == frameSize_)) markFrameDirty();
  frameSize_ = s;
}

void View::setHeadlessFrameSize(Size size) {
  headlessFrameSize = size;
}

namespace placement {

Rect visibleAreaOf(Size frame, Size design, FitPolicy policy) {
  if (isEmpty(design)) return {0, 0, frame.width, frame.height};
  if (policy == FitPolicy::ShowAll || isEmpty(frame)) return {0, 0, design.width, design.height};
  // The larger ratio covers both axes: a 1280 x 720 design in a 1000 x 1000 frame gets scale 1.39
  // and shows 720 x 720 units from x = 280.
  const float scale = std::max(frame.width / design.width, frame.height / design.height);
  const Size shown{frame.width / scale, frame.height / scale};
  // The design area sits centred in the frame; the overflow is cropped.
  return {(design.width - shown.width) / 2, (design.height - shown.height) / 2, shown.width,
          shown.height};
}

Placement placementOf(const Rect& area, Size frame) {
  Placement p;
  p.frameOrigin = area.origin;
  p.frameInDesign = frame;
  if (isEmpty(area.size) || isEmpty(frame)) return p;
  p.scale = std::min(frame.width / area.size.width, frame.height / area.size.height);
  p.frameInDesign = {frame.width / p.scale, frame.height / p.scale};
  // Lies outside the area where bars appear: a 720 x 720 area at 0 in a 1440 x 720 frame gives x =
  // -360.
  p.frameOrigin = {area.origin.x + (area.size.width - p.frameInDesign.width) / 2,
                   area.origin.y + (area.size.height - p.frameInDesign.height) / 2};
  return p;
}

bool leavesBars(const Rect& area, const Placement& p) {
  // The tolerance keeps float rounding from counting as a bar.
  return !isEmpty(area.size) && (p.frameInDesign.width > area.size.width + 1e-3f ||
                                 p.frameInDesign.height > area.size.height + 1e-3f);
}

Mat4 fitInto(const Rect& from, const Rect& to) {
  if (isEmpty(from.size) || isEmpty(to.size) || from == to) return {};
  const float k = std::min(to.size.width / from.size.width, to.size.height / from.size.height);
  // Scaling moves the centre of `from` to k times itself; the translation covers the rest of the
  // way.
  const float x = to.midX() - from.midX() * k, y = to.midY() - from.midY() * k;
  return Mat4::translation(x, y, 0) * Mat4::scaling(k, k, 1);
}

}  // namespace placement

}  // namespace eng
