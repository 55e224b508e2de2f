#pragma once
// What a frame changes on screen against the last frame kept: the two frames'
// triangles and clip steps are lined up in drawing order, and every triangle
// that differs (its place, texture coordinates, colour, texture, blending, or
// texels of its texture written since) adds the pixels it covers in either
// frame. A pixel outside them is covered by the same triangles in the same
// order in both frames, so it keeps its colour and need not be drawn again.
// A clip step that differs touches every pixel: the whole frame is then
// damaged, as it is for the first frame, another size, projection or clear
// colour.
//
// The damage comes as a few boxes (near ones joined: each box costs a replay
// of the frame's commands), or as the whole frame when they would cover most
// of it anyway.
#include <cstdint>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/GlFrame.h"

namespace eng {

class FrameDamage {
 public:
  struct Frame {
    int width = 0, height = 0;
    Mat4 projection;
    uint32_t clear = 0;
  };
  struct Result {
    bool whole = true;
    std::vector<PixelBox> boxes;  // when not whole; none: nothing changed
  };

  // Most boxes a frame is redrawn in; and the share of the frame above which
  // the whole of it is drawn instead.
  static constexpr size_t kMostBoxes = 4;
  static constexpr double kWholeShare = 0.7;

  // The damage of a frame against the kept one. `writes` are the texels
  // written since that frame was kept.
  Result compare(const Frame& frame, const std::vector<GlCommand>& commands,
                 const std::vector<GpuVertex>& vertices,
                 const std::vector<TextureWrite>& writes) const;
  // Keeps the frame for the next comparison; its vertices are taken (the
  // vector gets the old frame's storage back, to be cleared and reused).
  void keep(const Frame& frame, const std::vector<GlCommand>& commands,
            std::vector<GpuVertex>& vertices);
  // The next frame is damaged whole.
  void forget() {
    kept_ = false;
    presented_.clear();
  }
  bool hasFrame() const { return kept_; }

  // Where the back buffer holds an older picture than the last one presented
  // (a swap chain of several buffers, as EGL's buffer age tells): the damage
  // each presented frame had against the one before it, newest first.
  void presented(const Result& damage);
  // The damage a frame must redraw on a back buffer holding the picture
  // presented `age` frames ago (1: the last one): its own damage and that of
  // the age - 1 frames presented since that picture. Whole for age 0 (the
  // buffer holds nothing known) or an age older than remembered.
  Result sinceAge(const Result& own, int age, int width, int height) const;
  // Ages remembered: a back buffer older than this is drawn whole.
  static constexpr size_t kMostAge = 4;

  // Where `count` vertices land under `projection`, in normalised device
  // coordinates (x0, y0 the least, x1, y1 the most; infinite for no vertex);
  // false when one lies behind the eye, whose place is then not known.
  struct DeviceBounds {
    float x0, y0, x1, y1;
  };
  static bool deviceBounds(const Mat4& projection, const GpuVertex* vertices, size_t count,
                           DeviceBounds& bounds);
  // The pixels the triangles of vertices[first, first + count) may touch, a
  // pixel wider each side; false when they reach behind the eye.
  static bool boundsOf(const Frame& frame, const GpuVertex* vertices, size_t count, PixelBox& box);
  // Adds a box to a few boxes, joining it to those near it.
  static void add(std::vector<PixelBox>& boxes, PixelBox box);
  // The frame outside the boxes, as rectangles that do not overlap (band by
  // band, top to bottom).
  static void outside(const std::vector<PixelBox>& boxes, int width, int height,
                      std::vector<PixelBox>& pieces);

 private:
  // One triangle (its first vertex) or one clip step of a frame.
  struct Unit {
    uint32_t first;
    GlOp op;
    bool blend;
    unsigned texture;
  };
  static void unitsOf(const std::vector<GlCommand>& commands, std::vector<Unit>& units);

  bool kept_ = false;
  Frame frame_;
  std::vector<Unit> units_;
  std::vector<GpuVertex> vertices_;
  mutable std::vector<Unit> scratch_;  // the compared frame's units
  std::vector<Result> presented_;      // newest first, at most kMostAge - 1
};

}  // namespace eng
