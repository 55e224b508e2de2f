#include "engine/render/PictureCodecs.h"

#if CRATELOFT_PICTURE_CODECS

#include <SDL.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// The codecs' own public headers (libjpeg's wants FILE declared first).
#include <jpeglib.h>
#include <png.h>

#include "engine/platform/SharedLibrary.h"
#include "engine/render/Resample.h"

#define ENG_PNG_FUNCTIONS(X) \
  X(create_read_struct)      \
  X(create_info_struct)      \
  X(get_error_ptr)           \
  X(destroy_read_struct)     \
  X(init_io)                 \
  X(set_sig_bytes)           \
  X(read_info)               \
  X(get_IHDR)                \
  X(set_expand)              \
  X(set_gray_to_rgb)         \
  X(read_update_info)        \
  X(get_channels)            \
  X(get_rowbytes)            \
  X(read_row)

#define ENG_JPEG_FUNCTIONS(X) \
  X(std_error)                \
  X(CreateDecompress)         \
  X(destroy_decompress)       \
  X(stdio_src)                \
  X(read_header)              \
  X(calc_output_dimensions)   \
  X(start_decompress)         \
  X(read_scanlines)           \
  X(abort_decompress)

namespace eng {

namespace {

struct PngLibrary {
#define ENG_PNG_FIELD(name) ENG_LIBRARY_FIELD(png_, name)
  ENG_PNG_FUNCTIONS(ENG_PNG_FIELD)
#undef ENG_PNG_FIELD
};

struct JpegLibrary {
#define ENG_JPEG_FIELD(name) ENG_LIBRARY_FIELD(jpeg_, name)
  ENG_JPEG_FUNCTIONS(ENG_JPEG_FIELD)
#undef ENG_JPEG_FIELD
};

const PngLibrary* pngLibrary() {
  static const LoadedLibrary<PngLibrary> loaded(
      CRATELOFT_PNG_LIBRARY, [](PngLibrary& table, void* handle, std::string& error) {
#define ENG_PNG_FILL(name) ENG_LIBRARY_FILL(table, handle, error, png_, name)
        ENG_PNG_FUNCTIONS(ENG_PNG_FILL)
#undef ENG_PNG_FILL
      });
  return loaded.get(nullptr);
}

const JpegLibrary* jpegLibrary() {
  static const LoadedLibrary<JpegLibrary> loaded(
      CRATELOFT_JPEG_LIBRARY, [](JpegLibrary& table, void* handle, std::string& error) {
#define ENG_JPEG_FILL(name) ENG_LIBRARY_FILL(table, handle, error, jpeg_, name)
        ENG_JPEG_FUNCTIONS(ENG_JPEG_FILL)
#undef ENG_JPEG_FILL
      });
  return loaded.get(nullptr);
}

struct File {
  FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

// The texels being made at the size asked for (in a buffer freed as the
// decoder's others are), the stored row being read, and the average the rows
// go into. It lives in the frame that calls a reader, since a reader may be
// left by longjmp and must own nothing with a destructor.
struct Kept {
  Kept(int w, int h) : width(w), height(h) {}
  ~Kept() { SDL_free(pixels); }
  uint8_t* pixels = nullptr;
  const int width, height;
  std::vector<uint8_t> row;
  std::unique_ptr<RowShrinker> shrinker;

  // Readies the texels, the row and the average for a picture of
  // storedWidth x storedHeight pixels of `channels` bytes.
  bool start(int storedWidth, int storedHeight, int channels) {
    pixels = static_cast<uint8_t*>(SDL_malloc(size_t(width) * size_t(height) * 4));
    if (!pixels) return false;
    row.resize(size_t(storedWidth) * size_t(channels));
    shrinker = std::make_unique<RowShrinker>(storedWidth, storedHeight, channels, pixels, width,
                                             height);
    return true;
  }
  void addRow() { shrinker->addRow(row.data()); }
  bool finished() const { return shrinker && shrinker->finished(); }
  void handTo(DecodedPicture& out, int storedWidth, int storedHeight, bool opaque) {
    out = DecodedPicture{};
    out.storage = std::shared_ptr<void>(pixels, [](void* p) { SDL_free(p); });
    out.pixels = pixels;
    pixels = nullptr;
    out.width = width;
    out.height = height;
    out.storedWidth = storedWidth;
    out.storedHeight = storedHeight;
    out.opaque = opaque;
    if (!opaque) out.opacity = opacityOf(out.pixels, out.width, out.height);
  }
};

// ---- PNG ----

struct PngRead {
  const PngLibrary* png = nullptr;
  FILE* file = nullptr;
  Kept* kept = nullptr;
  // What it found.
  png_uint_32 width = 0, height = 0;
  bool opaque = true;
  std::jmp_buf jump;
};

// libpng's way out of a failure: back to readPng's setjmp.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) {
  auto* read = static_cast<PngRead*>(pngLibrary()->get_error_ptr(png));
  std::longjmp(read->jump, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// Reading a PNG: no object with a destructor lives in this frame, since a
// failure inside libpng leaves it by longjmp. Answers true with the texels made.
bool readPng(PngRead& r, png_structp png, png_infop info) {
  if (setjmp(r.jump)) return false;
  const PngLibrary& lib = *r.png;
  lib.init_io(png, r.file);
  lib.set_sig_bytes(png, 8);
  lib.read_info(png, info);
  int depth = 0, colour = 0, interlace = 0;
  lib.get_IHDR(png, info, &r.width, &r.height, &depth, &colour, &interlace, nullptr, nullptr);
  // Only what a picture is usually made of; the rest goes the long way.
  if (interlace != PNG_INTERLACE_NONE) return false;
  if (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA &&
      colour != PNG_COLOR_TYPE_PALETTE && colour != PNG_COLOR_TYPE_GRAY &&
      colour != PNG_COLOR_TYPE_GRAY_ALPHA)
    return false;
  if (depth != 8 && !(colour == PNG_COLOR_TYPE_PALETTE && depth <= 8)) return false;
  if (r.width > 0x4000 || r.height > 0x4000) return false;
  const int keptWidth = r.kept->width, keptHeight = r.kept->height;
  if (keptWidth > int(r.width) || keptHeight > int(r.height) ||
      (keptWidth == int(r.width) && keptHeight == int(r.height)))
    return false;
  // Palettes and transparency keys to RGB(A), grey to RGB.
  lib.set_expand(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    lib.set_gray_to_rgb(png);
  lib.read_update_info(png, info);
  const int channels = lib.get_channels(png, info);
  if ((channels != 3 && channels != 4) || lib.get_rowbytes(png, info) != r.width * channels)
    return false;
  if (!r.kept->start(int(r.width), int(r.height), channels)) return false;
  uint8_t* row = r.kept->row.data();
  for (png_uint_32 y = 0; y < r.height; ++y) {
    lib.read_row(png, row, nullptr);
    // Premultiplied before it is averaged: a clear pixel's colour weighs nothing.
    if (channels == 4 && !premultiplyRow(row, r.width)) r.opaque = false;
    r.kept->addRow();
  }
  return true;
}

bool decodePng(FILE* file, int keptWidth, int keptHeight, DecodedPicture& out) {
  const PngLibrary* lib = pngLibrary();
  if (!lib) return false;
  Kept kept(keptWidth, keptHeight);
  PngRead r;
  r.png = lib;
  r.file = file;
  r.kept = &kept;
  png_structp png = lib->create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngFailed, pngWarned);
  if (!png) return false;
  png_infop info = lib->create_info_struct(png);
  bool ok = info && readPng(r, png, info);
  lib->destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok || !kept.finished()) return false;
  kept.handTo(out, int(r.width), int(r.height), r.opaque);
  return true;
}

// ---- JPEG ----

struct JpegError {
  jpeg_error_mgr manager;  // first: libjpeg hands it back as this struct
  std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegSaysNothing(j_common_ptr) {}

struct JpegRead {
  const JpegLibrary* jpeg = nullptr;
  FILE* file = nullptr;
  Kept* kept = nullptr;
  int width = 0, height = 0;  // stored
};

// Reading a JPEG: as readPng, nothing with a destructor in this frame.
bool readJpeg(JpegRead& r, jpeg_decompress_struct& info, JpegError& error) {
  if (setjmp(error.jump)) return false;
  const JpegLibrary& lib = *r.jpeg;
  lib.stdio_src(&info, r.file);
  if (lib.read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  r.width = int(info.image_width);
  r.height = int(info.image_height);
  if (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB &&
      info.jpeg_color_space != JCS_GRAYSCALE)
    return false;
  if (r.width > 0x4000 || r.height > 0x4000) return false;
  const int keptWidth = r.kept->width, keptHeight = r.kept->height;
  if (keptWidth > r.width || keptHeight > r.height ||
      (keptWidth == r.width && keptHeight == r.height))
    return false;
  info.out_color_space = JCS_RGB;
  // libjpeg decodes a half, a quarter or an eighth of the size directly,
  // each pixel the average of its block of 2, 4 or 8 as the area average
  // makes it. Taken only where the size asked for is a whole part of that
  // smaller one (1024 of 2048, or 512): an area average over the halved
  // pixels would blur across the edges of the texels (up to 12/255 off on
  // the felt's grain), and three, five, six or seven eighths sharpen and
  // ring (up to 30/255). Otherwise the stored rows are averaged as they come.
  for (const unsigned eighths : {1u, 2u, 4u, 8u}) {
    info.scale_num = eighths;
    info.scale_denom = 8;
    lib.calc_output_dimensions(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    const bool whole = eighths == 8 ||
                       (size_t(w) * 8 == size_t(r.width) * eighths &&
                        size_t(h) * 8 == size_t(r.height) * eighths && w % keptWidth == 0 &&
                        h % keptHeight == 0);
    if (whole && w >= keptWidth && h >= keptHeight) break;
  }
  lib.start_decompress(&info);
  const int w = int(info.output_width), h = int(info.output_height);
  if (info.output_components != 3 || w < keptWidth || h < keptHeight) {
    lib.abort_decompress(&info);
    return false;
  }
  if (!r.kept->start(w, h, 3)) {
    lib.abort_decompress(&info);
    return false;
  }
  JSAMPROW rows[1] = {r.kept->row.data()};
  while (info.output_scanline < info.output_height) {
    if (lib.read_scanlines(&info, rows, 1) != 1) {
      lib.abort_decompress(&info);
      return false;  // the file ended early
    }
    r.kept->addRow();
  }
  // What follows the last row (markers, padding) is not needed.
  lib.abort_decompress(&info);
  // A file cut short or damaged is only warned about (its missing rows come
  // out grey): what to make of it is left to the image library.
  return error.manager.num_warnings == 0;
}

bool decodeJpeg(FILE* file, int keptWidth, int keptHeight, DecodedPicture& out) {
  const JpegLibrary* lib = jpegLibrary();
  if (!lib) return false;
  Kept kept(keptWidth, keptHeight);
  JpegRead r;
  r.jpeg = lib;
  r.file = file;
  r.kept = &kept;
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  JpegError error;
  info.err = lib->std_error(&error.manager);
  error.manager.error_exit = jpegFailed;
  error.manager.output_message = jpegSaysNothing;
  if (setjmp(error.jump)) return false;  // the decoder could not even start
  lib->CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
  const bool ok = readJpeg(r, info, error);
  // readJpeg's way out is gone with its frame: a failure while letting the
  // decoder go comes back here instead.
  if (setjmp(error.jump) == 0) lib->destroy_decompress(&info);
  if (!ok || !kept.finished()) return false;
  kept.handTo(out, r.width, r.height, true);
  return true;
}

}  // namespace

bool canDecodeSmaller() { return pngLibrary() && jpegLibrary(); }

bool decodeSmaller(const std::string& path, int keptWidth, int keptHeight, DecodedPicture& out) {
  if (keptWidth <= 0 || keptHeight <= 0) return false;
  File file;
  file.f = std::fopen(path.c_str(), "rb");
  if (!file.f) return false;
  unsigned char head[8] = {};
  if (std::fread(head, 1, sizeof head, file.f) != sizeof head) return false;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(head, kPng, 8) == 0) return decodePng(file.f, keptWidth, keptHeight, out);
  if (head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
    if (std::fseek(file.f, 0, SEEK_SET) != 0) return false;
    return decodeJpeg(file.f, keptWidth, keptHeight, out);
  }
  return false;
}

}  // namespace eng

#else  // no codec headers in this build: the image library decodes everything

namespace eng {
bool canDecodeSmaller() { return false; }
bool decodeSmaller(const std::string&, int, int, DecodedPicture&) { return false; }
}  // namespace eng

#endif
