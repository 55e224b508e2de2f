#pragma once
// Leaves out the parts of quads lying along the axes that opaque quads drawn
// later, outside every clip, cover: each such quad is cut into what is left
// of it (up to 64 pieces, by the 64 biggest covers, so the work stays small).
// The frame's commands and vertices are rebuilt.
#include <vector>

#include "engine/render/GlFrame.h"

namespace eng {

void leaveOutCovered(std::vector<GlCommand>& commands, std::vector<GpuVertex>& vertices);

}  // namespace eng
