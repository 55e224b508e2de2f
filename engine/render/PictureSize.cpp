// Picture sizes from file headers: the PNG IHDR chunk or the JPEG start-of-frame
// segment. Nothing is decoded, so even a headless run lays out every picture at
// its true size.
#include <cstdint>
#include <fstream>
#include <istream>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

namespace {

uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t be16(const unsigned char* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

bool readExactly(std::istream& in, unsigned char* into, size_t n) {
  in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(n));
  return static_cast<size_t>(in.gcount()) == n;
}

bool pngSize(std::istream& in, int& width, int& height) {
  // Signature (8), then the first chunk, which must be IHDR: length, type,
  // width, height.
  unsigned char h[24];
  if (!readExactly(in, h, sizeof h)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (h[i] != kSignature[i]) return false;
  }
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
  const uint32_t w = be32(h + 16), hh = be32(h + 20);
  if (w == 0 || hh == 0 || w > 0x7fffffff || hh > 0x7fffffff) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(hh);
  return true;
}

bool isStartOfFrame(unsigned char marker) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool jpegSize(std::istream& in, int& width, int& height) {
  unsigned char b[2];
  if (!readExactly(in, b, 2) || b[0] != 0xff || b[1] != 0xd8) return false;
  // Walk the segments up to the first start-of-frame; every segment but the
  // standalone markers carries a big-endian length that includes itself.
  for (int segments = 0; segments < 10000; ++segments) {
    unsigned char m;
    if (!readExactly(in, &m, 1)) return false;
    if (m != 0xff) return false;
    do {
      if (!readExactly(in, &m, 1)) return false;
    } while (m == 0xff);                                               // fill bytes
    if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) continue;  // no length
    if (m == 0xd9 || m == 0xda) return false;  // end of image or scan before any frame
    unsigned char len[2];
    if (!readExactly(in, len, 2)) return false;
    const uint16_t length = be16(len);
    if (length < 2) return false;
    if (isStartOfFrame(m)) {
      unsigned char f[5];  // precision, height, width
      if (length < 7 || !readExactly(in, f, sizeof f)) return false;
      const int h = be16(f + 1), w = be16(f + 3);
      if (w == 0 || h == 0) return false;
      width = w;
      height = h;
      return true;
    }
    in.seekg(length - 2, std::ios::cur);
    if (!in) return false;
  }
  return false;
}

}  // namespace

bool readPictureSize(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return readPictureSize(in, width, height);
}

bool readPictureSize(std::istream& in, int& width, int& height) {
  unsigned char first = 0;
  if (!readExactly(in, &first, 1)) return false;
  in.seekg(0);
  if (first == 0x89) return pngSize(in, width, height);
  if (first == 0xff) return jpegSize(in, width, height);
  return false;
}

}  // namespace eng
