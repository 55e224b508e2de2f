#pragma once
// The surface the game draws into, and how a scene's area is placed in it:
// the visible part of the design area, and the letterbox fit of a scene laid
// out for another shape.
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Geometry.h"

namespace eng {

// Hosts install a factory that creates the real view (a window); without a
// factory View::create makes a headless view.
//
// A window may change its size while a scene runs. Every scene keeps the area it
// was laid out for (its layout area, see Scene::layoutArea): that whole area is
// shown, scaled to fit the frame and centred, with quiet bars where the shapes
// differ, and touches map through the same transform (a touch that begins on a
// bar reaches nobody). The next scene that is created lays out for the frame as
// it is then: the design resolution keeps its pixels per unit and takes the
// frame's new shape, so a design equal to the frame size stays equal to it.
class View {
 public:
  View(std::string name, Size frameSizePixels)
      : name_(std::move(name)), frameSize_(frameSizePixels) {}
  virtual ~View() = default;
  static std::shared_ptr<View> create(const std::string& name);
  using Factory = std::function<std::shared_ptr<View>(const std::string& name)>;
  static void setFactory(Factory factory);
  // The frame size that headless views get (default 1280 x 720).
  static void setHeadlessFrameSize(Size size);
  const std::string& name() const { return name_; }
  Size frameSize() const { return frameSize_; }
  void setFrameSize(Size s);

 private:
  std::string name_;
  Size frameSize_;
};

enum class FitPolicy {
  FillAndCrop,  // fill the whole frame keeping the aspect ratio; the overflow is cropped
  ShowAll,      // show the whole design area, letterboxed
};

namespace placement {

inline bool isEmpty(Size s) {
  return !(s.width > 0 && s.height > 0);
}

// The visible part of the design area for a frame of `frame` pixels.
Rect visibleAreaOf(Size frame, Size design, FitPolicy policy);

// How an area of the world is shown in a frame: scaled to fit whole, centred.
struct Placement {
  float scale = 1;     // frame pixels per design unit
  Vec2 frameOrigin;    // the frame's bottom-left corner in design units
  Size frameInDesign;  // the frame's size in design units
};
Placement placementOf(const Rect& area, Size frame);

// Whether the area leaves bars beside it in the frame it is placed in.
bool leavesBars(const Rect& area, const Placement& p);

// Maps the area `from` onto the area `to`, scaled to fit and centred (a scene
// laid out for another shape, leaving during a transition).
Mat4 fitInto(const Rect& from, const Rect& to);

}  // namespace placement

}  // namespace eng
