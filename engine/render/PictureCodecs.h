#pragma once
// PNG and JPEG pictures decoded straight at a smaller size, so that their
// full-size pixels never exist at once: a JPEG is decoded by libjpeg at the
// smallest of its eighths that is still at least the size asked for, a PNG
// row by row into the area average (Resample.h), a few stored rows at a time.
// Only where the build has the codecs' headers (the desktop); the libraries
// are opened at run time like the other media libraries.
#include <string>

#include "engine/render/PictureDecoder.h"

namespace eng {

// Decodes `path` into `out` at keptWidth x keptHeight texels (premultiplied
// RGBA, as decodePicture gives) and answers true; or answers false, `out`
// untouched, for anything it does not take: a file neither PNG nor JPEG, an
// interlaced PNG or one of an unusual kind, a JPEG in CMYK or another
// unusual colour space, a size asked for that is not smaller than the stored one, a
// damaged file, no codec library. Those go the image library's way.
bool decodeSmaller(const std::string& path, int keptWidth, int keptHeight, DecodedPicture& out);

// Whether the build has this path at all (false on Android and in the browser).
bool canDecodeSmaller();

}  // namespace eng
