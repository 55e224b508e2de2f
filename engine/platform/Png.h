#pragma once
// Writes RGBA8 pixels (rows from the top) as a PNG file, compressed at a fast
// zlib level: a screenshot at 1280x720 takes a few milliseconds instead of
// the tens a thorough compression costs.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

bool writePng(const std::string& file, const std::vector<uint8_t>& rgba, int width, int height,
              int level = 1);

}  // namespace eng
