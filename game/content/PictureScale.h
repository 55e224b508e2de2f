#pragma once
// How many texels the game's pictures keep on a given screen. The pictures are
// drawn for a 2048 x 1536 screen; a smaller one shows them smaller (the
// screen's scale is the larger of its width / 2048 and its height / 1536), and
// a texture needs no more texels than the screen shows of it. Layout is not
// touched: a picture keeps its stored size as a node's content size.
#include <string>

#include "engine/math/Geometry.h"

namespace eng {
class Renderer;
}

namespace game::content {

// The share of its stored size (at most 1) that `picture`, stored `width` x
// `height`, keeps on a screen of `frame` pixels.
float pictureScale(const std::string& picture, int width, int height, eng::Size frame);

// Has `renderer` keep the game's pictures so, for the size the director's
// view has when each is asked for.
void usePictureScale(eng::Renderer& renderer);

}  // namespace game::content
