#include "engine/platform/Png.h"

#include <zlib.h>

#include <cstring>

#include "engine/platform/Files.h"

namespace eng {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  put32(out, uint32_t(size));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  put32(out, uint32_t(crc32(0, &out[typeAt], uInt(size + 4))));
}

}  // namespace

bool writePng(const std::string& file, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error, int level) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
    if (error) *error = "fewer pixels than the picture's size";
    return false;
  }
  // Every row starts with its filter type: 0, the row as it is.
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> raw((row + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    raw[(row + 1) * size_t(y)] = 0;
    std::memcpy(&raw[(row + 1) * size_t(y) + 1], &rgba[row * size_t(y)], row);
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), level) != Z_OK) {
    if (error) *error = "the pixels cannot be compressed";
    return false;
  }

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  put32(header, uint32_t(width));
  put32(header, uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  chunk(out, "IHDR", header.data(), header.size());
  chunk(out, "IDAT", packed.data(), packedSize);
  chunk(out, "IEND", nullptr, 0);

  // The file is replaced only once the whole picture is on disk, so a full
  // disk leaves the old one.
  return replaceFile(file, std::string(out.begin(), out.end()), error);
}

}  // namespace eng
