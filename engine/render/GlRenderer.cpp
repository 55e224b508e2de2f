#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureDecoder.h"

namespace eng {

namespace {

}  // namespace

// A texture of its own, or a region of a shared page (texts): then `page`
// holds the page and the region's texture coordinates within it. A picture
// from a file knows its size from the file's header at once; its pixels are
// decoded on the decoder's threads and go up in bands of rows at the start of
// the frames after they are done, or all at once when it is first drawn,
// whichever comes first.
class GlTexture : public Texture {
 public:
  GlTexture(std::string name, int w, int h, bool placeholder, GLuint id,
            std::shared_ptr<bool> alive, bool opaque = false)
      : Texture(std::move(name), w, h, placeholder),
        id_(id),
        alive_(std::move(alive)),
        opaque_(opaque) {}
  GlTexture(int w, int h, std::shared_ptr<GlRenderer::TextPage> page,
            GlRenderer::TextPage::Place place, float pageSize)
      : Texture("<text>", w, h, false),
        id_(page->id),
        page_(std::move(page)),
        place_(place),
        u0_((place.x + 1) / pageSize),
        v0_((place.y + 1) / pageSize),
        du_(w / pageSize),
        dv_(h / pageSize) {}
  ~GlTexture() override {
    if (page_)
      page_->freed.push_back(place_);
    else if (id_ && alive_ && *alive_)
      glDeleteTextures(1, &id_);
  }
  GLuint id() const { return id_; }
  bool isRegion() const { return page_ != nullptr; }
  // Every texel has full alpha (drawn with blending off when the colour is opaque too).
  bool isOpaque() const { return opaque_; }
  // Decoding, or decoded and not all of its rows on the GPU yet.
  bool isPending() const { return pending_ || decoded_.pixels; }
  float u(float u) const { return u0_ + u * du_; }
  float v(float v) const { return v0_ + v * dv_; }

 private:
  friend class GlRenderer;
  GLuint id_;
  std::shared_ptr<bool> alive_;
  bool opaque_ = false;
  PictureDecoder::JobPtr pending_;  // the decode in flight, until taken
  DecodedPicture decoded_;          // taken pixels still going up, until all rows are
  int rowsUp_ = 0;                  // rows of decoded_ already on the GPU
  std::shared_ptr<GlRenderer::TextPage> page_;
  GlRenderer::TextPage::Place place_{};
  float u0_ = 0, v0_ = 0, du_ = 1, dv_ = 1;
};

namespace {

const char* kVertexShader = R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_Position = u_mvp * vec4(a_position, 1.0);
  v_texCoord = a_texCoord;
  v_color = a_color;
}
)";

// Colours and texels are both premultiplied, so their product is too.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Solid colours: the colour alone, without sampling the white texture (on a
// software rasteriser a full-screen colour costs a third less this way).
const char* kSolidFragmentShader = R"(
precision mediump float;
varying vec4 v_color;
void main() {
  gl_FragColor = v_color;
}
)";

// While a clip mask is drawn, fully transparent texels leave the stencil
// alone. Only this shader discards: a discard costs every fragment it runs on
// (on a tile-based GPU and in a software rasteriser alike).
const char* kMaskFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  if ((texture2D(u_texture, v_texCoord) * v_color).a < 0.01) discard;
  gl_FragColor = vec4(1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    logLine("render", std::string("shader does not compile: ") + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

uint8_t premultiply(uint8_t c, uint8_t a) {
  return uint8_t((unsigned(c) * a + 127) / 255);
}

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
constexpr GLuint kParked = 0x80;     // stencil bit of pixels an inverted clip leaves out
constexpr int kFirstTextPage = 512;  // texels a side
constexpr GLuint kLevelBits = 0x7F;  // stencil bits holding the nesting level

}  // namespace

namespace {
// Decoder threads: one core is left to the game thread and one more to the
// rasteriser where the machine has them; more than four do not pay for
// themselves on a scene switch (about fifteen pictures).
int decoderThreads() {
  const int cores = int(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 2, 4);
}
}  // namespace

GlRenderer::GlRenderer()
    : alive_(std::make_shared<bool>(true)),
      decoder_(std::make_unique<PictureDecoder>(decoderThreads())) {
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
  // The picture shader now, which tells whether the display can draw at all;
  // the solid-colour and clip-mask shaders at their first use, or on the
  // frames after the first, so start-up does not wait for them.
  if (!build(draw_, kFragmentShader)) return;
  program_ = draw_.id;
  glGenBuffers(1, &vbo_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  if (stencilBits < 8)
    logLine("render", "the surface has " + std::to_string(stencilBits) +
                          " stencil bits; clipped nodes will not be clipped");
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize_ = maxSize;
}

GlRenderer::~GlRenderer() {
  decoder_.reset();
  pending_.clear();
  cache_.clear();
  for (const Program& p : {draw_, solid_, mask_})
    if (p.id) glDeleteProgram(p.id);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (white_) glDeleteTextures(1, &white_);
  *alive_ = false;
}

namespace {
// Both programs take their attributes at the same places, so one vertex
// layout serves them.
constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;

GLuint link(const char* vertex, const char* fragment) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kPosition, "a_position");
  glBindAttribLocation(program, kTexCoord, "a_texCoord");
  glBindAttribLocation(program, kColor, "a_color");
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
    logLine("render", std::string("shader does not link: ") + log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}
}  // namespace

bool GlRenderer::build(Program& program, const char* fragment) {
  if (program.id) return true;
  program.id = link(kVertexShader, fragment);
  if (!program.id) {
    // Nothing is drawn without all three.
    program_ = 0;
    return false;
  }
  program.mvp = glGetUniformLocation(program.id, "u_mvp");
  program.texture = glGetUniformLocation(program.id, "u_texture");
  return true;
}

bool GlRenderer::buildNeeded(size_t start) {
  bool solid = false, mask = false;
  for (size_t i = start; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    solid = solid || c.op != Op::Draw || c.texture == white_;  // clips draw the full screen solid
    mask = mask || c.op == Op::MaskBegin;
  }
  return (!solid || build(solid_, kSolidFragmentShader)) &&
         (!mask || build(mask_, kMaskFragmentShader));
}

unsigned GlRenderer::upload(int width, int height, const void* pixels, bool smooth) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

namespace {
// Straight RGBA8 to premultiplied, in place; opaque pixels stay as they are.
// Returns whether every pixel was opaque.
bool premultiplyInPlace(uint8_t* p, size_t pixels) {
  bool opaque = true;
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    const uint8_t a = p[3];
    if (a == 255) continue;
    opaque = false;
    p[0] = premultiply(p[0], a);
    p[1] = premultiply(p[1], a);
    p[2] = premultiply(p[2], a);
  }
  return opaque;
}
}  // namespace

TexturePtr GlRenderer::textureFromPixels(const std::string& name, int width, int height,
                                         const uint8_t* rgba, bool placeholder) {
  GLuint id = 0;
  bool opaque = false;
  if (width > 0 && height > 0 && rgba) {
    std::vector<uint8_t> pre(rgba, rgba + size_t(width) * height * 4);
    opaque = premultiplyInPlace(pre.data(), size_t(width) * height);
    id = upload(width, height, pre.data(), !placeholder);
  }
  return std::make_shared<GlTexture>(name, width, height, placeholder, id, alive_, opaque);
}

TexturePtr GlRenderer::placeholderFor(const std::string& picture, const std::string& why) {
  logOnce("render", "picture:" + picture,
          "picture \"" + picture + "\" cannot be loaded (" + why + "); showing the placeholder");
  auto pixels = checker(kPlaceholderSize, 8);
  return textureFromPixels(picture, kPlaceholderSize, kPlaceholderSize, pixels.data(), true);
}

TexturePtr GlRenderer::texture(const std::string& picture) {
  auto it = cache_.find(picture);
  if (it != cache_.end()) return it->second;

  // The size comes from the file's header now; the pixels from the decoder.
  TexturePtr result;
  const auto path = assetPath(picture).string();
  int w = 0, h = 0;
  if (picture.empty()) {
    result = placeholderFor(picture, "no name");
  } else if (!readPictureSize(path, w, h)) {
    result = placeholderFor(picture, assetExists(picture) ? "not a PNG or JPEG picture"
                                                          : "no such file");
  } else if (maxTextureSize_ > 0 && (w > maxTextureSize_ || h > maxTextureSize_)) {
    // Refused from its header: decoding it first could take gigabytes and seconds for nothing.
    result = placeholderFor(picture, "its header declares " + std::to_string(w) + " x " +
                                         std::to_string(h) + ", larger than the largest texture (" +
                                         std::to_string(maxTextureSize_) + ")");
  } else {
    auto t = std::make_shared<GlTexture>(picture, w, h, false, 0, alive_);
    t->pending_ = decoder_->request(path);
    pending_.push_back(t);
    result = std::move(t);
  }
  cache_.emplace(picture, result);
  return result;
}

TexturePtr GlRenderer::preloadPicture(const std::string& picture) {
  return texture(picture);
}

void GlRenderer::takeDecoded(GlTexture& t) {
  DecodedPicture d = decoder_->take(t.pending_);
  t.pending_.reset();
  if (!d.pixels || d.width != t.width_ || d.height != t.height_) {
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
  t.decoded_ = std::move(d);
  t.rowsUp_ = 0;
}

size_t GlRenderer::uploadBand(GlTexture& t, size_t budget) {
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
  const int rows = int(std::min(size_t(d.height - t.rowsUp_),
                                spent >= budget ? 0 : (budget - spent) / rowBytes));
  if (rows > 0) {
    glBindTexture(GL_TEXTURE_2D, t.id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.rowsUp_, d.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    d.pixels + rowBytes * size_t(t.rowsUp_));
    t.rowsUp_ += rows;
    spent += rowBytes * size_t(rows);
    uploadedBytes_ += rowBytes * size_t(rows);
  }
  if (t.rowsUp_ == d.height) d = {};  // all up: the pixels go
  return spent;
}

bool GlRenderer::finishDecode(GlTexture& t) {
  if (t.pending_ && !decoder_->canTake(t.pending_)) return false;
  if (t.pending_) takeDecoded(t);
  uploadBand(t, SIZE_MAX);
  return true;
}

size_t GlRenderer::picturesInPreparation() const {
  return size_t(std::count_if(pending_.begin(), pending_.end(), [](const auto& weak) {
    auto t = weak.lock();
    return t && t->isPending();
  }));
}

void GlRenderer::uploadDecoded() {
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

GlRenderer::TextPage::~TextPage() {
  if (id && alive && *alive) glDeleteTextures(1, &id);
}

TexturePtr GlRenderer::textTexture(const TextImage& image) {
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
    glGenTextures(1, &page->id);
    glBindTexture(GL_TEXTURE_2D, page->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page->size, page->size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
  premultiplyInPlace(framed.data(), size_t(w) * h);
  glBindTexture(GL_TEXTURE_2D, page->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, place->x, place->y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                  framed.data());
  auto region =
      std::make_shared<GlTexture>(image.width, image.height, page, *place, float(page->size));
  return region;
}

void GlRenderer::releaseUnusedTextures() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.use_count() == 1)
      it = cache_.erase(it);
    else
      ++it;
  }
  if (!program_) return;
  // The driver keeps the pictures its last draw sampled, deleted or not, until
  // a later draw binds others: a scene's first frame, which uploads all its
  // pictures before it draws anything, would carry the last scene's (a 4 MB text
  // page, say) on top. A draw of one degenerate triangle sampling the white
  // texture lets them go now; it covers no pixel.
  glDisableVertexAttribArray(kPosition);
  glDisableVertexAttribArray(kTexCoord);
  glDisableVertexAttribArray(kColor);
  glVertexAttrib3f(kPosition, 0, 0, 0);
  glUseProgram(draw_.id);
  current_ = draw_.id;
  glBindTexture(GL_TEXTURE_2D, white_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::returnFreedMemory() {
#if defined(__GLIBC__)
  // The heap keeps freed memory below its top (and up to 8 MB at it, see the
  // constructor); a scene that went leaves megabytes of it. Handing those pages
  // back costs about half a millisecond, paid once per scene switch.
  malloc_trim(0);
#endif
}

void GlRenderer::beginFrame(int viewportWidth, int viewportHeight, const Mat4& projection,
                            Color4B clear) {
  vertices_.clear();
  commands_.clear();
  clipDepth_ = refusedClips_ = 0;
  occluder_ = {};
  viewportWidth_ = viewportWidth;
  viewportHeight_ = viewportHeight;
  projection_ = projection;
  inFrame_ = true;
  uploadedBytes_ = 0;
  // One shader not built yet a frame, once the first frame is out.
  if (frameDrawn_ && program_ && !solid_.id)
    build(solid_, kSolidFragmentShader);
  else if (frameDrawn_ && program_ && !mask_.id)
    build(mask_, kMaskFragmentShader);
  uploadDecoded();
  glViewport(0, 0, viewportWidth, viewportHeight);
  glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
  glClearStencil(0);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GlRenderer::coversViewport(const Vertex* v) const {
  // Two triangles of one quad (bl, br, tl, tl, br, tr), as nodes draw them.
  auto same = [](const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  if (!same(v[2], v[3]) || !same(v[1], v[4])) return false;
  const Vertex* corners[4] = {&v[0], &v[1], &v[5], &v[2]};  // around the quad
  float x[4], y[4];
  const auto& m = projection_.m;
  for (int i = 0; i < 4; ++i) {
    const Vertex& c = *corners[i];
    const float w = m[3] * c.x + m[7] * c.y + m[11] * c.z + m[15];
    if (!(w > 1e-6f)) return false;
    x[i] = (m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12]) / w;
    y[i] = (m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13]) / w;
  }
  // A convex quad holds the whole viewport when it holds its four corners.
  float turn = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4, k = (i + 2) % 4;
    const float cross = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
    if (cross == 0 || (turn != 0 && (cross > 0) != (turn > 0))) return false;
    turn = cross;
  }
  constexpr float kSlack = 1e-4f;
  for (float cx : {-1.0f, 1.0f})
    for (float cy : {-1.0f, 1.0f})
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const float side = (x[j] - x[i]) * (cy - y[i]) - (y[j] - y[i]) * (cx - x[i]);
        if (turn > 0 ? side < -kSlack : side > kSlack) return false;
      }
  return true;
}

bool GlRenderer::outsideView(const Vertex* v, size_t count) const {
  // In clip space the view is -w <= x, y, z <= w. Triangles whose vertices all
  // lie beyond one and the same of those six planes show nothing, however the
  // node is turned; vertices beyond different planes may still span the view.
  const auto& m = projection_.m;
  unsigned common = 0x3F;
  for (size_t i = 0; i < count && common != 0; ++i) {
    const Vertex& c = v[i];
    const float x = m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12];
    const float y = m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13];
    const float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
    const float w = m[3] * c.x + m[7] * c.y + m[11] * c.z + m[15];
    unsigned beyond = 0;
    if (x < -w) beyond |= 1;
    if (x > w) beyond |= 2;
    if (y < -w) beyond |= 4;
    if (y > w) beyond |= 8;
    if (z < -w) beyond |= 16;
    if (z > w) beyond |= 32;
    common &= beyond;
  }
  return common != 0;
}

void GlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) {
  count -= count % 3;
  if (!inFrame_ || count == 0 || !vertices) return;
  // Nothing of it shows: neither drawn nor its picture waited for (a storage
  // waiting off screen is decoded meanwhile).
  if (outsideView(vertices, count)) return;
  GLuint id = white_;
  bool opaque = true;  // solid colours are opaque when their alpha is
  const GlTexture* region = nullptr;
  if (texture) {
    auto* gl = const_cast<GlTexture*>(static_cast<const GlTexture*>(texture));
    // A picture drawn before its decode finished waits for it; one whose file
    // is still being fetched is left out until it arrives.
    if (!finishDecode(*gl)) return;
    if (gl->id()) id = gl->id();
    if (gl->isRegion()) region = gl;
    opaque = gl->isOpaque() || !gl->id();
  }
  const size_t first = vertices_.size();
  vertices_.resize(first + count);
  GpuVertex* out = &vertices_[first];
  for (size_t i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    const uint8_t a = v.color.a;
    opaque = opaque && a == 255;
    out[i] = {v.x,
              v.y,
              v.z,
              region ? region->u(v.u) : v.u,
              region ? region->v(v.v) : v.v,
              premultiply(v.color.r, a),
              premultiply(v.color.g, a),
              premultiply(v.color.b, a),
              a};
  }
  bool merged = false;
  if (!commands_.empty()) {
    Command& last = commands_.back();
    if (last.op == Op::Draw && last.texture == id && last.blend == !opaque &&
        last.first + last.count == first) {
      last.count += count;
      merged = true;
    }
  }
  if (!merged) commands_.push_back({Op::Draw, id, first, count, !opaque});
  // An opaque picture over the whole screen, outside every clip, hides all
  // that was drawn before it: those draws are skipped.
  if (opaque && count == 6 && clipDepth_ == 0 && refusedClips_ == 0 && coversViewport(vertices))
    occluder_ = {commands_.size() - 1, first, true};
}

void GlRenderer::beginClipMask() {
  if (!inFrame_) return;
  if (clipDepth_ >= int(kLevelBits) - 1) {  // deeper than the stencil can count: not clipped
    ++refusedClips_;
    return;
  }
  ++clipDepth_;
  commands_.push_back({Op::MaskBegin});
}

void GlRenderer::beginClipContent(bool inverted) {
  if (!inFrame_ || clipDepth_ == 0 || refusedClips_ > 0) return;
  commands_.push_back({inverted ? Op::ContentBeginInverted : Op::ContentBegin});
}

void GlRenderer::endClip() {
  if (!inFrame_) return;
  if (refusedClips_ > 0) {
    --refusedClips_;
    return;
  }
  if (clipDepth_ == 0) return;
  --clipDepth_;
  commands_.push_back({Op::ClipEnd});
}

void GlRenderer::drawFullScreen() {
  // The last six vertices of the frame's buffer cover the viewport in clip
  // space. Only the stencil is written, so neither blending nor discarding.
  static const Mat4 identity;
  glDisable(GL_BLEND);
  useProgram(solid_);
  glUniformMatrix4fv(solid_.mvp, 1, GL_FALSE, identity.m.data());
  glDrawArrays(GL_TRIANGLES, GLint(vertices_.size() - 6), 6);
  glUniformMatrix4fv(solid_.mvp, 1, GL_FALSE, projection_.m.data());
  blending_ = false;
  ++stats_.drawCalls;
  stats_.triangles += 2;
}

void GlRenderer::useProgram(const Program& p) {
  if (current_ == p.id) return;
  glUseProgram(p.id);
  current_ = p.id;
}

void GlRenderer::endFrame() {
  if (!inFrame_) return;
  refusedClips_ = 0;
  while (clipDepth_ > 0) endClip();
  inFrame_ = false;
  frameDrawn_ = true;
  stats_ = {};
  if (!program_) return;

  // Stencil values: 0 outside every clip; inside the clip area of nesting
  // level n, the value n. A mask raises the pixels of the current area it
  // covers by one. An inverted clip parks the masked pixels by setting the
  // high bit (no level test matches them) and raises the rest of the current
  // area instead. endClip lowers every pixel whose level bits lie above the
  // enclosing level back to it, clearing the high bit too.
  const GpuVertex corner[6] = {
      {-1, -1, 0, 0, 0, 255, 255, 255, 255}, {1, -1, 0, 0, 0, 255, 255, 255, 255},
      {1, 1, 0, 0, 0, 255, 255, 255, 255},   {-1, -1, 0, 0, 0, 255, 255, 255, 255},
      {1, 1, 0, 0, 0, 255, 255, 255, 255},   {-1, 1, 0, 0, 0, 255, 255, 255, 255}};
  // What an opaque full-screen picture hides is not drawn at all; the clips
  // before it are closed (it lies outside every clip), so they go too.
  const size_t start = occluder_.set ? occluder_.command : 0;
  const bool anyClip = std::any_of(commands_.begin() + ptrdiff_t(start), commands_.end(),
                                   [](const Command& c) { return c.op != Op::Draw; });
  if (commands_.empty()) return;
  if (!buildNeeded(start)) return;
  if (anyClip) vertices_.insert(vertices_.end(), std::begin(corner), std::end(corner));

  current_ = 0;
  for (const Program& p : {solid_, mask_, draw_}) {
    if (!p.id) continue;
    useProgram(p);
    glUniformMatrix4fv(p.mvp, 1, GL_FALSE, projection_.m.data());
    if (p.texture >= 0) glUniform1i(p.texture, 0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The buffer keeps its storage from frame to frame and only grows: allocating
  // it anew every frame costs more than the copy.
  const size_t bytes = vertices_.size() * sizeof(GpuVertex);
  if (bytes > vboCapacity_) {
    vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kTexCoord);
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
  glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  blending_ = false;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  GLuint bound = 0;
  int level = 0;
  bool masking = false;        // drawing a clip mask: stencil only
  std::vector<int> enclosing;  // the level each open clip started from
  auto bindWhite = [&] {
    if (bound != white_) {
      glBindTexture(GL_TEXTURE_2D, white_);
      bound = white_;
      ++stats_.textureBinds;
    }
  };
  for (size_t index = start; index < commands_.size(); ++index) {
    const Command& c = commands_[index];
    switch (c.op) {
      case Op::Draw: {
        size_t first = c.first, count = c.count;
        if (occluder_.set && index == occluder_.command) {  // the part before it is hidden
          count -= occluder_.vertex - first;
          first = occluder_.vertex;
        }
        if (c.texture != bound) {
          glBindTexture(GL_TEXTURE_2D, c.texture);
          bound = c.texture;
          ++stats_.textureBinds;
        }
        if (!masking) useProgram(c.texture == white_ ? solid_ : draw_);
        const bool blend = c.blend && !masking;
        if (blend != blending_) {
          if (blend)
            glEnable(GL_BLEND);
          else
            glDisable(GL_BLEND);
          blending_ = blend;
        }
        glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
        ++stats_.drawCalls;
        stats_.triangles += int(count / 3);
        break;
      }
      case Op::MaskBegin:
        enclosing.push_back(level);
        masking = true;
        useProgram(mask_);
        glEnable(GL_STENCIL_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_EQUAL, level, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        break;
      case Op::ContentBegin:
      case Op::ContentBeginInverted:
        if (enclosing.empty() || level != enclosing.back()) break;  // content already begun
        masking = false;
        bindWhite();
        if (c.op == Op::ContentBeginInverted) {
          glStencilFunc(GL_EQUAL, level + 1, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
          glStencilMask(kParked);
          drawFullScreen();
          glStencilMask(0xFF);
          glStencilFunc(GL_EQUAL, level, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
          drawFullScreen();
        }
        ++level;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_EQUAL, level, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
      case Op::ClipEnd: {
        if (enclosing.empty()) break;
        const int base = enclosing.back();
        enclosing.pop_back();
        masking = false;
        bindWhite();
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_LESS, base, kLevelBits);  // passes where base < the level bits
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        drawFullScreen();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        level = base;
        if (level == 0)
          glDisable(GL_STENCIL_TEST);
        else
          glStencilFunc(GL_EQUAL, level, 0xFF);
        break;
      }
    }
  }
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!frameDrawn_ || viewportWidth_ <= 0 || viewportHeight_ <= 0) return false;
  width = viewportWidth_;
  height = viewportHeight_;
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> bottomUp(row * height);
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[size_t(y) * row], &bottomUp[size_t(height - 1 - y) * row], row);
  return true;
}

}  // namespace eng
