#pragma once
// Where the GL renderer's pictures live: the cache of pictures by name, the
// decoder threads, the bands of rows that go up at the start of frames, and
// the shared pages that hold texts.
//
// Pictures are decoded on threads of their own (one to four, with the
// machine's cores): texture() gives the picture at once with its size read
// from the file's header. Once decoded, its pixels go up in bands of rows at
// the start of frames, at most kUploadBytesPerFrame a frame for all pictures
// together; a picture first drawn before it is all up is finished then (and
// waited for if still decoding).
//
// Every call must happen with the renderer's GL context current, or with the
// guard given to setContextGuard making it so.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlFrame.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resample.h"

namespace eng {

// A shared texture that holds many texts, filled shelf by shelf.
// Places that freed texts leave behind go to later texts that fit in them (a
// label whose text changes gets its old place back).
struct TextPage {
  struct Place {
    int x, y, w, h;  // the whole place, frame included
  };
  unsigned id = 0;
  int size = 0;                 // texels a side
  int x = 0, y = 0, shelf = 0;  // where the next text goes; the shelf's height
  std::vector<Place> freed;
  std::shared_ptr<bool> alive;  // false once the renderer (and its context) is gone
  ~TextPage();
};

// A texture of its own, or a region of a shared page (texts): then `page`
// holds the page and the region's texture coordinates within it. A picture
// from a file knows its size from the file's header at once; its pixels are
// decoded on the decoder's threads and go up in bands of rows at the start of
// the frames after they are done, or all at once when it is first drawn,
// whichever comes first.
class GlTexture : public Texture {
 public:
  GlTexture(std::string name, int w, int h, bool placeholder, unsigned id,
            std::shared_ptr<bool> alive, bool opaque = false)
      : Texture(std::move(name), w, h, placeholder),
        id_(id),
        alive_(std::move(alive)),
        opaque_(opaque) {}
  GlTexture(int w, int h, std::shared_ptr<TextPage> page, TextPage::Place place, float pageSize)
      : Texture("<text>", w, h, false),
        id_(page->id),
        page_(std::move(page)),
        place_(place),
        u0_((place.x + 1) / pageSize),
        v0_((place.y + 1) / pageSize),
        du_(w / pageSize),
        dv_(h / pageSize) {}
  ~GlTexture() override;
  unsigned id() const { return id_; }
  bool isRegion() const { return page_ != nullptr; }
  // Every texel has full alpha (drawn with blending off when the colour is opaque too).
  bool isOpaque() const { return opaque_; }
  // Where a picture that is not all opaque is clear, opaque or neither; null
  // when unknown (texts, pictures made from pixels, not decoded yet).
  const OpacityMap* opacity() const { return opacity_.get(); }
  // Decoding, or decoded and not all of its rows on the GPU yet.
  bool isPending() const { return pending_ || decoded_.pixels; }
  // Texels its pixels have on the GPU: its size (width(), height()), or less
  // for a picture kept smaller than it is stored.
  int texelWidth() const { return texelWidth_ ? texelWidth_ : width_; }
  int texelHeight() const { return texelHeight_ ? texelHeight_ : height_; }
  float u(float u) const { return u0_ + u * du_; }
  float v(float v) const { return v0_ + v * dv_; }

 private:
  friend class GlTextures;
  unsigned id_;
  std::shared_ptr<bool> alive_;
  bool opaque_ = false;
  std::shared_ptr<const OpacityMap> opacity_;
  PictureDecoder::JobPtr pending_;  // the decode in flight, until taken
  DecodedPicture decoded_;          // taken pixels still going up, until all rows are
  int rowsUp_ = 0;                  // rows of decoded_ already on the GPU
  int texelWidth_ = 0, texelHeight_ = 0;  // 0: as width_ and height_
  std::shared_ptr<TextPage> page_;
  TextPage::Place place_{};
  float u0_ = 0, v0_ = 0, du_ = 1, dv_ = 1;
};

namespace gl {
// A new texture name, bound, sampled linearly (`smooth`) or by nearest texel,
// clamped at its edges; its pixels are the caller's to give.
unsigned newTexture(bool smooth);
}  // namespace gl

class GlTextures {
 public:
  // `alive` turns false when the renderer and its context go; textures handed
  // out then keep their GL names undeleted.
  explicit GlTextures(std::shared_ptr<bool> alive);
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  // What the start of a frame may spend on sending decoded pictures up, in
  // bytes (four a texel): their rows, and the storage of each new texture,
  // which costs as much again. A texture whose storage alone is larger gets a
  // frame of its own for it; the rows follow in the next frames.
  static constexpr size_t kUploadBytesPerFrame = size_t(4) << 20;

  // Run before anything here that may call GL (a new texture, a text, rows
  // going up, textures let go): the renderer's context is made current on
  // this thread if it is not (see GlRenderer::warmUpElsewhere). Asking for a
  // picture that exists and how many are in preparation never calls GL.
  void setContextGuard(std::function<void()> guard) { guard_ = std::move(guard); }

  // Pictures whose header declares more texels a side are refused (0: no limit).
  void setLargestTexture(int texels) { maxTextureSize_ = texels; }

  // How much of its stored size each picture keeps (see Renderer::setPictureScale).
  void setPictureScale(Renderer::PictureScale scale) { scale_ = std::move(scale); }

  // `later`: decoded after the pictures asked for without it (see
  // Renderer::pictureShownLater); asked for again without it, it is not.
  TexturePtr texture(const std::string& picture, bool later = false);
  size_t picturesInPreparation() const;
  TexturePtr textTexture(const TextImage& image);
  // A texture from raw straight-alpha RGBA8 pixels, rows from the top (not cached).
  TexturePtr textureFromPixels(const std::string& name, int width, int height, const uint8_t* rgba,
                               bool placeholder = false);
  // Drops the cached pictures nobody else holds.
  void releaseUnused();
  // Hands memory that pictures freed back to the system.
  static void returnFreedMemory();
  size_t cachedCount() const { return cache_.size(); }

  // The start of a frame: its byte count starts again, and decoded pictures
  // go up, in the order asked, within the frame's budget.
  void beginFrame();
  // Takes a picture's pixels (waiting for them if need be) and sends the rest
  // up; false, doing nothing, while the picture's file is still being fetched.
  bool finishDecode(GlTexture& t);

  // Bytes of pixels sent to the GPU since the current (or last) frame began.
  size_t uploadedBytes() const { return uploadedBytes_; }
  int textPagesMade() const { return pagesMade_; }

  // Texels written since forgetWrites(), texture by texture (what a frame
  // drawn only where it changed must redraw), or null when there were too
  // many to list: then take everything as changed.
  const std::vector<TextureWrite>* writes() const {
    return writes_.size() > kMostWrites ? nullptr : &writes_;
  }
  void forgetWrites() { writes_.clear(); }

 private:
  TexturePtr placeholderFor(const std::string& picture, const std::string& why);
  // Takes a picture's decoded pixels from the decoder, waiting for them if need be.
  void takeDecoded(GlTexture& t);
  // Sends the next rows of a taken picture's pixels to the GPU (making its
  // texture first), as many as `budget` bytes pay for; returns what was spent.
  size_t uploadBand(GlTexture& t, size_t budget);
  // A new texture from packed rows of premultiplied RGBA pixels, or with its
  // storage only when pixels is null; returns its GL name.
  unsigned upload(int width, int height, const void* pixels, bool smooth);
  // Rows or a place of a texture written; `width` x `height` is its size.
  void noteWrite(unsigned id, int width, int height, int x, int y, int w, int h);

  void guard() const {
    if (guard_) guard_();
  }

  std::function<void()> guard_;
  static constexpr size_t kMostWrites = 256;
  std::vector<TextureWrite> writes_;

  std::shared_ptr<bool> alive_;
  std::unique_ptr<PictureDecoder> decoder_;
  int maxTextureSize_ = 0;
  Renderer::PictureScale scale_;
  std::map<std::string, TexturePtr> cache_;
  std::vector<std::weak_ptr<GlTexture>> pending_;  // pictures decoding or going up
  std::weak_ptr<TextPage> page_;  // the page new texts go to; their textures keep it
  int pageSize_ = 0;
  int pagesMade_ = 0;
  size_t uploadedBytes_ = 0;
};

}  // namespace eng
