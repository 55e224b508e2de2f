#pragma once
// Writes RGBA8 pixels (rows from the top) as a PNG file, compressed at a fast
// zlib level: a screenshot at 1280x720 takes a few milliseconds instead of
// the tens a thorough compression costs. The file is replaced whole or not at
// all; on failure `error` (when given) says why.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

bool writePng(const std::string& file, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error = nullptr, int level = 1);

}  // namespace eng
