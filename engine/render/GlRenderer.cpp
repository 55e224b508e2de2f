#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {

// A texture of its own, or a region of a shared page (texts): then `page`
// holds the page and the region's texture coordinates within it.
class GlTexture : public Texture {
 public:
  GlTexture(std::string name, int w, int h, bool placeholder, GLuint id,
            std::shared_ptr<bool> alive)
      : Texture(std::move(name), w, h, placeholder), id_(id), alive_(std::move(alive)) {}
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
  float u(float u) const { return u0_ + u * du_; }
  float v(float v) const { return v0_ + v * dv_; }

 private:
  GLuint id_;
  std::shared_ptr<bool> alive_;
  std::shared_ptr<GlRenderer::TextPage> page_;
  GlRenderer::TextPage::Place place_{};
  float u0_ = 0, v0_ = 0, du_ = 1, dv_ = 1;
};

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

// Colours and texels are both premultiplied, so their product is too. While
// a clip mask is drawn, fully transparent texels leave the stencil alone.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  vec4 c = texture2D(u_texture, v_texCoord) * v_color;
  if (c.a < u_alphaThreshold) discard;
  gl_FragColor = c;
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
constexpr GLuint kLevelBits = 0x7F;  // stencil bits holding the nesting level

}  // namespace

GlRenderer::GlRenderer() : alive_(std::make_shared<bool>(true)) {
  if (!buildProgram()) return;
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
}

GlRenderer::~GlRenderer() {
  cache_.clear();
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (white_) glDeleteTextures(1, &white_);
  *alive_ = false;
}

bool GlRenderer::buildProgram() {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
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
    return false;
  }
  program_ = program;
  locMvp_ = glGetUniformLocation(program, "u_mvp");
  locTexture_ = glGetUniformLocation(program, "u_texture");
  locPos_ = glGetAttribLocation(program, "a_position");
  locUv_ = glGetAttribLocation(program, "a_texCoord");
  locColor_ = glGetAttribLocation(program, "a_color");
  return true;
}

unsigned GlRenderer::upload(int width, int height, GLenum format, int rowAlignment,
                            const void* pixels, bool smooth) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, rowAlignment);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

namespace {
// Straight RGBA8 to premultiplied, in place; opaque pixels stay as they are.
void premultiplyInPlace(uint8_t* p, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    const uint8_t a = p[3];
    if (a == 255) continue;
    p[0] = premultiply(p[0], a);
    p[1] = premultiply(p[1], a);
    p[2] = premultiply(p[2], a);
  }
}
}  // namespace

TexturePtr GlRenderer::textureFromPixels(const std::string& name, int width, int height,
                                         const uint8_t* rgba, bool placeholder) {
  GLuint id = 0;
  if (width > 0 && height > 0 && rgba) {
    std::vector<uint8_t> pre(rgba, rgba + size_t(width) * height * 4);
    premultiplyInPlace(pre.data(), size_t(width) * height);
    id = upload(width, height, GL_RGBA, 1, pre.data(), !placeholder);
  }
  return std::make_shared<GlTexture>(name, width, height, placeholder, id, alive_);
}

TexturePtr GlRenderer::texture(const std::string& picture) {
  auto it = cache_.find(picture);
  if (it != cache_.end()) return it->second;

  TexturePtr result;
  std::string why;
  const auto path = assetPath(picture);
  // A picture too big for a texture is refused from its header: decoding it
  // first could take gigabytes and seconds for nothing.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  int declaredW = 0, declaredH = 0;
  const bool tooLarge = maxSize > 0 && !picture.empty() &&
                        readPictureSize(path.string(), declaredW, declaredH) &&
                        (declaredW > maxSize || declaredH > maxSize);
  SDL_Surface* s = picture.empty() || tooLarge ? nullptr : IMG_Load(path.string().c_str());
  if (tooLarge) {
    why = "its header declares " + std::to_string(declaredW) + " x " + std::to_string(declaredH) +
          ", larger than the largest texture (" + std::to_string(maxSize) + ")";
  } else if (!s) {
    why = picture.empty() ? "no name" : IMG_GetError();
  }
  // Pictures without alpha (JPEG) go up as RGB as they are; the rest as
  // premultiplied RGBA, converted first when they come in another layout.
  const bool rgb = s && s->format->format == SDL_PIXELFORMAT_RGB24 && s->pitch % 4 == 0 &&
                   s->pitch == ((s->w * 3 + 3) & ~3);
  if (s && !rgb && (s->format->format != SDL_PIXELFORMAT_ABGR8888 || s->pitch != s->w * 4)) {
    SDL_Surface* converted =
        SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A bytes
    SDL_FreeSurface(s);
    s = converted;
    if (!s) why = SDL_GetError();
  }
  if (s) {
    if (maxSize > 0 && (s->w > maxSize || s->h > maxSize)) {
      why = "larger than the largest texture (" + std::to_string(maxSize) + ")";
    } else if (SDL_LockSurface(s) == 0) {
      auto* pixels = static_cast<uint8_t*>(s->pixels);
      GLuint id = 0;
      if (rgb) {
        id = upload(s->w, s->h, GL_RGB, 4, pixels, true);
      } else {
        premultiplyInPlace(pixels, size_t(s->w) * s->h);
        id = upload(s->w, s->h, GL_RGBA, 4, pixels, true);
      }
      SDL_UnlockSurface(s);
      result = std::make_shared<GlTexture>(picture, s->w, s->h, false, id, alive_);
    } else {
      why = SDL_GetError();
    }
    SDL_FreeSurface(s);
  }
  if (!result) {
    logOnce("render", "picture:" + picture,
            "picture \"" + picture + "\" cannot be loaded (" + why + "); showing the placeholder");
    auto pixels = checker(kPlaceholderSize, 8);
    result = textureFromPixels(picture, kPlaceholderSize, kPlaceholderSize, pixels.data(), true);
  }
  cache_.emplace(picture, result);
  return result;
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
    } else {
      if (page->x + w > pageSize_) {  // next shelf
        page->y += page->shelf;
        page->x = page->shelf = 0;
      }
      if (page->y + h > pageSize_) page.reset();
    }
  }
  if (!page) {
    page = std::make_shared<TextPage>();
    ++pagesMade_;
    page->alive = alive_;
    glGenTextures(1, &page->id);
    glBindTexture(GL_TEXTURE_2D, page->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pageSize_, pageSize_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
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
      std::make_shared<GlTexture>(image.width, image.height, page, *place, float(pageSize_));
  return region;
}

void GlRenderer::releaseUnusedTextures() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.use_count() == 1)
      it = cache_.erase(it);
    else
      ++it;
  }
}

void GlRenderer::beginFrame(int viewportWidth, int viewportHeight, const Mat4& projection,
                            Color4B clear) {
  vertices_.clear();
  commands_.clear();
  clipDepth_ = refusedClips_ = 0;
  viewportWidth_ = viewportWidth;
  viewportHeight_ = viewportHeight;
  projection_ = projection;
  inFrame_ = true;
  glViewport(0, 0, viewportWidth, viewportHeight);
  glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
  glClearStencil(0);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) {
  count -= count % 3;
  if (!inFrame_ || count == 0 || !vertices) return;
  GLuint id = white_;
  const GlTexture* region = nullptr;
  if (texture) {
    const auto* gl = static_cast<const GlTexture*>(texture);
    if (gl->id()) id = gl->id();
    if (gl->isRegion()) region = gl;
  }
  const size_t first = vertices_.size();
  vertices_.resize(first + count);
  GpuVertex* out = &vertices_[first];
  for (size_t i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    const uint8_t a = v.color.a;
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
  if (!commands_.empty()) {
    Command& last = commands_.back();
    if (last.op == Op::Draw && last.texture == id && last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  commands_.push_back({Op::Draw, id, first, count});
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
  // The last six vertices of the frame's buffer cover the viewport in clip space.
  static const Mat4 identity;
  glUniformMatrix4fv(locMvp_, 1, GL_FALSE, identity.m.data());
  glDrawArrays(GL_TRIANGLES, GLint(vertices_.size() - 6), 6);
  glUniformMatrix4fv(locMvp_, 1, GL_FALSE, projection_.m.data());
  ++stats_.drawCalls;
  stats_.triangles += 2;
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
  const bool anyClip = std::any_of(commands_.begin(), commands_.end(),
                                   [](const Command& c) { return c.op != Op::Draw; });
  if (commands_.empty()) return;
  if (anyClip) vertices_.insert(vertices_.end(), std::begin(corner), std::end(corner));

  glUseProgram(program_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The buffer keeps its storage from frame to frame and only grows: allocating
  // it anew every frame costs more than the copy.
  const size_t bytes = vertices_.size() * sizeof(GpuVertex);
  if (bytes > vboCapacity_) {
    vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  glEnableVertexAttribArray(locPos_);
  glEnableVertexAttribArray(locUv_);
  glEnableVertexAttribArray(locColor_);
  glVertexAttribPointer(locPos_, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
  glVertexAttribPointer(locUv_, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
  glVertexAttribPointer(locColor_, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
  glUniformMatrix4fv(locMvp_, 1, GL_FALSE, projection_.m.data());
  glUniform1i(locTexture_, 0);
  const GLint locThreshold = glGetUniformLocation(program_, "u_alphaThreshold");
  glUniform1f(locThreshold, 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  GLuint bound = 0;
  int level = 0;
  std::vector<int> enclosing;  // the level each open clip started from
  for (const Command& c : commands_) {
    switch (c.op) {
      case Op::Draw:
        if (c.texture != bound) {
          glBindTexture(GL_TEXTURE_2D, c.texture);
          bound = c.texture;
          ++stats_.textureBinds;
        }
        glDrawArrays(GL_TRIANGLES, GLint(c.first), GLsizei(c.count));
        ++stats_.drawCalls;
        stats_.triangles += int(c.count / 3);
        break;
      case Op::MaskBegin:
        enclosing.push_back(level);
        glEnable(GL_STENCIL_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_EQUAL, level, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glUniform1f(locThreshold, 0.01f);
        break;
      case Op::ContentBegin:
      case Op::ContentBeginInverted:
        if (enclosing.empty() || level != enclosing.back()) break;  // content already begun
        glUniform1f(locThreshold, 0.0f);
        if (bound != white_) {
          glBindTexture(GL_TEXTURE_2D, white_);
          bound = white_;
          ++stats_.textureBinds;
        }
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
        glUniform1f(locThreshold, 0.0f);
        if (bound != white_) {
          glBindTexture(GL_TEXTURE_2D, white_);
          bound = white_;
          ++stats_.textureBinds;
        }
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
