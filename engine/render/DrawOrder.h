#pragma once
// The order a frame's commands are replayed in. A draw is moved back to the
// last earlier one that uses the same texture and blending when nothing drawn
// between them reaches its pixels: where two draws share no pixel, which goes
// first changes nothing on screen, and the driver then meets one state where
// it met several. (Mesa's software rasteriser stores its whole shader state,
// about 33 KB, in the frame's memory at every change of texture, program or
// blending: the main menu's hundred draws, each picture's opaque and blended
// parts in turn, held 6.8 MB of it.) Clip steps keep their places and nothing
// is moved across one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/GlFrame.h"

namespace eng {

// The pixels `count` vertices may light, in a viewport of width × height under
// `projection`: those whose centres lie within the vertices' bounds or less
// than 1/64 of a pixel outside them (quads that only share an edge share no
// pixel). False when a vertex lies behind the eye: where it lands is not known.
bool pixelReach(const Mat4& projection, int width, int height, const GpuVertex* v,
                size_t count, PixelBox& box);

// An order of all the commands' indices. `reach[i]` is where commands[i] may
// draw (ignored for clip steps); `known[i]` false: that is not known, and
// nothing is moved past it. Only the last `lookBack` draws before one are
// searched for its like.
std::vector<uint32_t> replayOrder(const std::vector<GlCommand>& commands,
                                  const std::vector<PixelBox>& reach,
                                  const std::vector<bool>& known, size_t lookBack = 48);

}  // namespace eng
