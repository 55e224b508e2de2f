#include "game/content/PictureScale.h"

#include <algorithm>
#include <cmath>

namespace game::content {

namespace {

constexpr float kArtWidth = 2048, kArtHeight = 1536;

// Pictures of at most this many texels keep them all: a megabyte at most, and
// they are the buttons, icons, cards and items that grow when pressed or shown
// up close.
constexpr int kSmallPicture = 512 * 512;

// Pictures drawn larger than the screen's scale, and by how much at most: the
// gate tilts towards the player as it opens (its near edge 1.42 times the
// screen's scale at 1280 x 720, 1.54 at 1024 x 768).
struct Larger {
  const char* picture;
  float times;
};
constexpr Larger kDrawnLarger[] = {{"gate.png", 1.6f}};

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
  if (int64_t(width) * height <= kSmallPicture) return 1;
  for (const char* p : kCutUnevenly)
    if (picture == p) return 1;
  for (const Larger& l : kDrawnLarger)
    if (picture == l.picture) scale *= l.times;
  for (const Cells& c : kCells)
    if (picture == c.picture) scale = std::ceil(c.side * scale) / c.side;
  return std::min(scale, 1.0f);
}

}  // namespace game::content
