#include "engine/render/GlTextures.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Resample.h"

namespace eng {

namespace {

// The picture shown for one that cannot be loaded: a magenta and black checker.
std::vector<uint8_t> checker(int size, int square) {
  std::vector<uint8_t> rgba(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool magenta = ((x / square) + (y / square)) % 2 == 0;
      uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  return rgba;
}

constexpr int kPlaceholderSize = 64;
constexpr int kFirstTextPage = 512;  // texels a side

// Decoder threads: one core is left to the game thread (and on a machine of
// two, the other to the rasteriser, so one decoder); more than four do not pay
// for themselves on a scene switch (about fifteen pictures).
int decoderThreads() {
  return std::clamp(usableCores() - 1, 1, 4);
}

}  // namespace

GlTexture::~GlTexture() {
  if (page_)
    page_->freed.push_back(place_);
  else if (id_ && alive_ && *alive_)
    glDeleteTextures(1, &id_);
}

GlTextures::GlTextures(std::shared_ptr<bool> alive)
    : alive_(std::move(alive)), decoder_(std::make_unique<PictureDecoder>(decoderThreads())) {
#if defined(__GLIBC__)
  // Pictures come and go in buffers of megabytes (decoded pixels, the
  // driver's copies). glibc hands such buffers back to the system when they
  // are freed, but after the first one it raises that threshold and keeps
  // later ones in its heap, where freed pictures stay resident: every scene's
  // pictures would add to the peak. A fixed threshold keeps them returned.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // Fixing it also pins the heap's trim threshold at 128 KB, and the software
  // rasteriser takes and frees a couple of hundred KB at the heap's top every
  // frame: the heap would shrink and grow again each frame (brk calls and fresh
  // zeroed pages on the game thread, doubling a slot-machine frame). Pictures go
  // through mmap and back whatever this says, so the heap may keep a few MB.
  mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
}

GlTextures::~GlTextures() {
  decoder_.reset();
  pending_.clear();
  cache_.clear();
}

unsigned gl::newTexture(bool smooth) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

unsigned GlTextures::upload(int width, int height, const void* pixels, bool smooth) {
  const unsigned id = gl::newTexture(smooth);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  noteWrite(id, width, height, 0, 0, width, height);
  return id;
}

void GlTextures::noteWrite(unsigned id, int width, int height, int x, int y, int w, int h) {
  if (writes_.size() > kMostWrites) return;  // already too many: everything counts as changed
  const float W = float(width), H = float(height);
  writes_.push_back({id, (x - 1) / W, (y - 1) / H, (x + w + 1) / W, (y + h + 1) / H});
}

TexturePtr GlTextures::textureFromPixels(const std::string& name, int width, int height,
                                         const uint8_t* rgba, bool placeholder) {
  guard();
  GLuint id = 0;
  bool opaque = false;
  if (width > 0 && height > 0 && rgba) {
    std::vector<uint8_t> pre(rgba, rgba + size_t(width) * height * 4);
    opaque = premultiplyRow(pre.data(), size_t(width) * height);
    id = upload(width, height, pre.data(), !placeholder);
  }
  return std::make_shared<GlTexture>(name, width, height, placeholder, id, alive_, opaque);
}

TexturePtr GlTextures::placeholderFor(const std::string& picture, const std::string& why) {
  logOnce("render", "picture:" + picture,
          "picture \"" + picture + "\" cannot be loaded (" + why + "); showing the placeholder");
  auto pixels = checker(kPlaceholderSize, 8);
  return textureFromPixels(picture, kPlaceholderSize, kPlaceholderSize, pixels.data(), true);
}

TexturePtr GlTextures::texture(const std::string& picture, bool later) {
  // The texels a picture of w x h keeps now.
  auto kept = [&](int w, int h, int& keptW, int& keptH) {
    const float scale = scale_ ? scale_(picture, w, h) : 1.0f;
    keptW = keptSize(w, scale);
    keptH = keptSize(h, scale);
  };
  auto it = cache_.find(picture);
  if (it != cache_.end()) {
    auto& t = static_cast<GlTexture&>(*it->second);
    int keptW = 0, keptH = 0;
    if (!t.isPlaceholder()) kept(t.width(), t.height(), keptW, keptH);
    if (t.isPlaceholder() || (keptW == t.texelWidth() && keptH == t.texelHeight())) {
      if (!later && t.pending_) decoder_->hurry(t.pending_);
      return it->second;
    }
    // Kept at another scale (the screen changed size since): made again for
    // those who ask from now on.
    cache_.erase(it);
  }

  // The size comes from the file's header now; the pixels from the decoder.
  TexturePtr result;
  const auto path = assetPath(picture).string();
  int w = 0, h = 0;
  if (picture.empty()) {
    result = placeholderFor(picture, "no name");
  } else if (!readPictureSize(path, w, h)) {
    result = placeholderFor(picture,
                            assetExists(picture) ? "not a PNG or JPEG picture" : "no such file");
  } else if (maxTextureSize_ > 0 && (w > maxTextureSize_ || h > maxTextureSize_)) {
    // Refused from its header: decoding it first could take gigabytes and seconds for nothing.
    result = placeholderFor(picture, "its header declares " + std::to_string(w) + " x " +
                                         std::to_string(h) + ", larger than the largest texture (" +
                                         std::to_string(maxTextureSize_) + ")");
  } else {
    auto t = std::make_shared<GlTexture>(picture, w, h, false, 0, alive_);
    int keptW = w, keptH = h;
    kept(w, h, keptW, keptH);
    t->texelWidth_ = keptW;
    t->texelHeight_ = keptH;
    t->pending_ = keptW == w && keptH == h ? decoder_->request(path, 0, 0, later)
                                           : decoder_->request(path, keptW, keptH, later);
    pending_.push_back(t);
    result = std::move(t);
  }
  cache_.emplace(picture, result);
  return result;
}

void GlTextures::takeDecoded(GlTexture& t) {
  DecodedPicture d = decoder_->take(t.pending_);
  t.pending_.reset();
  if (!d.pixels || d.storedWidth != t.width_ || d.storedHeight != t.height_ ||
      d.width != t.texelWidth() || d.height != t.texelHeight()) {
    const std::string why = !d.pixels ? d.error : "its size differs from its header";
    logOnce("render", "picture:" + t.name_,
            "picture \"" + t.name_ + "\" cannot be loaded (" + why + "); showing the placeholder");
    auto pixels = checker(kPlaceholderSize, 8);
    t.id_ = upload(kPlaceholderSize, kPlaceholderSize, pixels.data(), false);
    t.placeholder_ = true;
    t.opaque_ = true;
    return;
  }
  t.opaque_ = d.opaque;
  if (d.opacity && d.opacity->worthSplitting()) t.opacity_ = d.opacity;
  t.decoded_ = std::move(d);
  t.rowsUp_ = 0;
}

size_t GlTextures::uploadBand(GlTexture& t, size_t budget) {
  DecodedPicture& d = t.decoded_;
  if (!d.pixels) return 0;
  const size_t rowBytes = size_t(d.width) * 4;
  const size_t whole = rowBytes * size_t(d.height);
  size_t spent = 0;
  if (t.id_ == 0) {
    // The driver clears a new texture's storage when it makes it, page by
    // fresh page, which costs several times what filling it does: making it
    // counts as much as its rows. A picture that fits goes up in one call; a
    // bigger one gets its storage on a frame of its own if need be (storage
    // cannot be made in parts), then its rows in bands.
    if (2 * whole <= budget) {
      t.id_ = upload(d.width, d.height, d.pixels, true);
      t.rowsUp_ = d.height;
      d = {};
      uploadedBytes_ += whole;
      return 2 * whole;
    }
    if (whole > budget && budget < kUploadBytesPerFrame) return 0;
    t.id_ = upload(d.width, d.height, nullptr, true);
    spent = whole;
  }
  const int rows = int(
      std::min(size_t(d.height - t.rowsUp_), spent >= budget ? 0 : (budget - spent) / rowBytes));
  if (rows > 0) {
    glBindTexture(GL_TEXTURE_2D, t.id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.rowsUp_, d.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    d.pixels + rowBytes * size_t(t.rowsUp_));
    noteWrite(t.id_, d.width, d.height, 0, t.rowsUp_, d.width, rows);
    t.rowsUp_ += rows;
    spent += rowBytes * size_t(rows);
    uploadedBytes_ += rowBytes * size_t(rows);
  }
  if (t.rowsUp_ == d.height) d = {};  // all up: the pixels go
  return spent;
}

bool GlTextures::finishDecode(GlTexture& t) {
  guard();
  if (t.pending_ && !decoder_->canTake(t.pending_)) return false;
  if (t.pending_) takeDecoded(t);
  uploadBand(t, SIZE_MAX);
  return true;
}

size_t GlTextures::picturesInPreparation() const {
  return size_t(std::count_if(pending_.begin(), pending_.end(), [](const auto& weak) {
    auto t = weak.lock();
    return t && t->isPending();
  }));
}

void GlTextures::beginFrame() {
  guard();
  uploadedBytes_ = 0;
  // Decoded pictures go up in bands of rows, in the order they were asked
  // for, within kUploadBytesPerFrame a frame: a big picture takes a few frames
  // instead of making one long (unless it is drawn first, which finishes it).
  size_t budget = kUploadBytesPerFrame;
  for (auto it = pending_.begin(); it != pending_.end();) {
    auto t = it->lock();
    if (t && budget > 0) {
      if (t->pending_ && decoder_->isDone(t->pending_)) takeDecoded(*t);
      const size_t spent = uploadBand(*t, budget);
      budget = spent >= budget ? 0 : budget - spent;  // a texture's storage may overrun it
    }
    if (!t || !t->isPending())
      it = pending_.erase(it);
    else
      ++it;
  }
}

TextPage::~TextPage() {
  if (id && alive && *alive) glDeleteTextures(1, &id);
}

TexturePtr GlTextures::textTexture(const TextImage& image) {
  guard();
  const bool ok = image.width > 0 && image.height > 0 &&
                  image.rgba.size() >= size_t(image.width) * image.height * 4;
  if (!ok) {
    const uint8_t clear[4] = {0, 0, 0, 0};
    return textureFromPixels("<text>", 1, 1, clear);
  }
  // Texts share pages, so that labels drawn one after another are one draw
  // call. Each sits in a one-texel transparent frame that keeps filtering from
  // reaching its neighbours. A page goes when its last text does.
  if (pageSize_ == 0) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    pageSize_ = std::min(1024, int(maxSize));
  }
  const int w = image.width + 2, h = image.height + 2;
  if (w > pageSize_ || h > pageSize_ / 2)
    return textureFromPixels("<text>", image.width, image.height, image.rgba.data());
  auto page = page_.lock();
  std::optional<TextPage::Place> place;
  if (page) {
    // The smallest freed place the text fits in, else the end of the shelf.
    auto best = page->freed.end();
    for (auto it = page->freed.begin(); it != page->freed.end(); ++it)
      if (it->w >= w && it->h >= h &&
          (best == page->freed.end() || it->w * it->h < best->w * best->h))
        best = it;
    if (best != page->freed.end()) {
      place = *best;
      page->freed.erase(best);
    } else if (w > page->size) {
      page.reset();  // wider than the (first, small) page: a bigger one
    } else {
      if (page->x + w > page->size) {  // next shelf
        page->y += page->shelf;
        page->x = page->shelf = 0;
      }
      if (page->y + h > page->size) page.reset();
    }
  }
  if (!page) {
    page = std::make_shared<TextPage>();
    // The first page is a quarter of the others: the main menu's texts fit in
    // it, and start-up spares 3 MB (the driver clears a texture when it is made).
    const bool small = pagesMade_ == 0 && w <= kFirstTextPage && h <= kFirstTextPage;
    page->size = small ? std::min(pageSize_, kFirstTextPage) : pageSize_;
    ++pagesMade_;
    page->alive = alive_;
    page->id = gl::newTexture(true);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page->size, page->size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    noteWrite(page->id, page->size, page->size, 0, 0, page->size, page->size);
    page_ = page;
  }
  if (!place) {
    place = TextPage::Place{page->x, page->y, w, h};
    page->x += w;
    page->shelf = std::max(page->shelf, h);
  }
  std::vector<uint8_t> framed(size_t(w) * h * 4, 0);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&framed[(size_t(y + 1) * w + 1) * 4], &image.rgba[size_t(y) * image.width * 4],
                size_t(image.width) * 4);
  premultiplyRow(framed.data(), size_t(w) * h);
  glBindTexture(GL_TEXTURE_2D, page->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, place->x, place->y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                  framed.data());
  noteWrite(page->id, page->size, page->size, place->x, place->y, w, h);
  auto region =
      std::make_shared<GlTexture>(image.width, image.height, page, *place, float(page->size));
  return region;
}

void GlTextures::releaseUnused() {
  guard();
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.use_count() == 1)
      it = cache_.erase(it);
    else
      ++it;
  }
}

void GlTextures::returnFreedMemory() {
#if defined(__GLIBC__)
  // The heap keeps freed memory below its top (and up to 8 MB at it, see the
  // constructor); a scene that went leaves megabytes of it. Handing those pages
  // back costs about half a millisecond, paid once per scene switch.
  malloc_trim(0);
#endif
}

}  // namespace eng
