#include "game/content/PictureScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace game::content {

namespace {

constexpr float kArtWidth = 2048, kArtHeight = 1536;

// Pictures of at most this many texels keep them all (unless listed below): a
// megabyte at most, and they are the buttons, icons, cards and items that grow
// when pressed or shown up close.
constexpr int kSmallPicture = 512 * 512;

// Pictures drawn larger or smaller than the screen's scale, by name or the
// start of it, and how large at most, in times the screen's scale (measured on
// the tour's screens at 16:9, 4:3 and 20:9). The gate tilts towards the player
// as it opens (its near edge 1.42 times the screen's scale at 1280 x 720, 1.54
// at 1024 x 768); the bidders stand beside the storage's opening, 0.38 of it.
struct Drawn {
  const char* picture;
  float times;
};
constexpr Drawn kDrawn[] = {{"gate.png", 1.6f}, {"opponent_", 0.5f}};

// Pictures cut into cells of one size, each shown apart: kept at a scale at
// which every cell is a whole number of texels, so that no cell's edge falls
// inside a texel that mixes it with its neighbour.
struct Cells {
  const char* picture;
  float side;
};
constexpr Cells kCells[] = {{"ticker.png", 300}, {"aprasymai.png", 512}};

// Pictures cut into parts of many sizes (the Tower of Hanoi's towers and
// rings side by side) keep every texel: a smaller scale would put some part's
// edge inside a texel shared with the next part.
constexpr const char* kCutUnevenly[] = {"tires.png"};

}  // namespace

float pictureScale(const std::string& picture, int width, int height, eng::Size frame) {
  float scale = std::max(frame.width / kArtWidth, frame.height / kArtHeight);
  if (!(scale < 1) || !(scale > 0)) return 1;
  for (const char* p : kCutUnevenly)
    if (picture == p) return 1;
  const Drawn* drawn = nullptr;
  for (const Drawn& d : kDrawn)
    if (picture.compare(0, std::strlen(d.picture), d.picture) == 0) drawn = &d;
  if (drawn)
    scale *= drawn->times;
  else if (int64_t(width) * height <= kSmallPicture)
    return 1;
  for (const Cells& c : kCells)
    if (picture == c.picture) scale = std::ceil(c.side * scale) / c.side;
  return std::min(scale, 1.0f);
}

void usePictureScale(eng::Renderer& renderer) {
  renderer.setPictureScale([](const std::string& picture, int w, int h) {
    const eng::View* view = eng::Director::instance().view();
    return view ? pictureScale(picture, w, h, view->frameSize()) : 1.0f;
  });
}

}  // namespace game::content
