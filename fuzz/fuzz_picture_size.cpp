// Any bytes as a picture's header: reading its size never crashes, never
// reads a size of nothing, and a PNG's size is the one its IHDR chunk holds.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/render/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  int width = 0, height = 0;
  if (!eng::readPictureSize(in, width, height)) return 0;
  if (width <= 0 || height <= 0) __builtin_trap();
  if (size >= 24 && data[0] == 0x89) {
    const auto be32 = [&](size_t at) {
      return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
             (uint32_t{data[at + 2]} << 8) | data[at + 3];
    };
    if (uint32_t(width) != be32(16) || uint32_t(height) != be32(20)) __builtin_trap();
  }
  return 0;
}
