#pragma once
// Where triangles fall in the view, tested in clip space through the frame's
// projection: the renderer drops what lies wholly outside it and skips what an
// opaque quad over the whole view hides.
#include <cstddef>

#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {

// The six vertices of one quad (bl, br, tl, tl, br, tr), as nodes draw them,
// cover the whole viewport.
bool coversViewport(const Mat4& projection, const Vertex* quad);
// Every vertex lies beyond one and the same plane of the view volume.
bool outsideView(const Mat4& projection, const Vertex* vertices, size_t count);

}  // namespace eng
