#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/Platform.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlTextures.h"
#include "engine/render/QuadPieces.h"
#include "engine/render/ViewCulling.h"

namespace eng {

using gl::kColor;
using gl::kFragmentShader;
using gl::kMaskFragmentShader;
using gl::kPosition;
using gl::kSolidFragmentShader;
using gl::kTexCoord;
using gl::kVertexShader;

namespace {

constexpr GLuint kParked = 0x80;     // stencil bit of pixels an inverted clip leaves out
constexpr GLuint kLevelBits = 0x7F;  // stencil bits holding the nesting level

}  // namespace

GlRenderer::GlRenderer()
    : alive_(std::make_shared<bool>(true)), textures_(std::make_unique<GlTextures>(alive_)) {
  // The picture shader now, which tells whether the display can draw at all;
  // the clip-mask shader at its first use, or on the frames after the first,
  // so start-up does not wait for it. Until the solid-colour shader is built
  // (on the frame after the first), solid colours go through the picture
  // shader and the white texel, which gives the same pixels: the launch frame
  // then makes the driver compile its variants for one program, not two.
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
  textures_->setLargestTexture(maxSize);
  warmUp();
}

void GlRenderer::warmUp() {
  // The driver makes its code for a program and a state at their first draw,
  // and the very first draw costs most (on Mesa's software driver 5-6 ms: its
  // code generator starting). One triangle of no area, drawn the way frames
  // draw with the state their first runs have (the picture shader over the
  // white texel, no blending), has that happen while the game starts instead
  // of in its first frame. It covers no pixel.
  vertices_.assign(3, GpuVertex{});
  projection_ = Mat4();
  prepareReplay();
  Replay replay;
  bind(white_, replay);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  vertices_.clear();
  stats_ = {};
}

GlRenderer::~GlRenderer() {
  textures_.reset();  // while alive_ still lets them delete their GL names
  for (const Program& p : {draw_, solid_, mask_})
    if (p.id) glDeleteProgram(p.id);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (white_) glDeleteTextures(1, &white_);
  *alive_ = false;
}

bool GlRenderer::build(Program& program, const char* fragment) {
  if (program.id) return true;
  program.id = gl::link(kVertexShader, fragment);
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
  // Solid colours and the clips' full-screen passes can do with the picture
  // shader; clip masks need their own.
  const bool mask = std::any_of(commands_.begin() + ptrdiff_t(start), commands_.end(),
                                [](const Command& c) { return c.op == Op::MaskBegin; });
  return !mask || build(mask_, kMaskFragmentShader);
}

const GlRenderer::Program& GlRenderer::solidProgram() const {
  return solid_.id ? solid_ : draw_;
}

TexturePtr GlRenderer::texture(const std::string& picture) {
  return textures_->texture(picture);
}

TexturePtr GlRenderer::preloadPicture(const std::string& picture) {
  return textures_->texture(picture);
}

size_t GlRenderer::picturesInPreparation() const {
  return textures_->picturesInPreparation();
}

TexturePtr GlRenderer::textTexture(const TextImage& image) {
  return textures_->textTexture(image);
}

TexturePtr GlRenderer::textureFromPixels(const std::string& name, int width, int height,
                                         const uint8_t* rgba, bool placeholder) {
  return textures_->textureFromPixels(name, width, height, rgba, placeholder);
}

void GlRenderer::releaseUnusedTextures() {
  textures_->releaseUnused();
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
  GlTextures::returnFreedMemory();
}

bool GlRenderer::prepareFrame() {
  textures_->beginFrame();
  prepared_ = true;
  return textures_->uploadedBytes() > 0;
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
  // One shader not built yet a frame, once the first frame is out.
  if (frameDrawn_ && program_ && !solid_.id)
    build(solid_, kSolidFragmentShader);
  else if (frameDrawn_ && program_ && !mask_.id)
    build(mask_, kMaskFragmentShader);
  // A frame drawn without the director's frame step (a screenshot) starts the
  // uploads itself.
  if (!prepared_) textures_->beginFrame();
  prepared_ = false;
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
  // Nothing of it shows: neither drawn nor its picture waited for (a storage
  // waiting off screen is decoded meanwhile).
  if (outsideView(projection_, vertices, count)) return;
  GLuint id = white_;
  bool opaque = true;  // solid colours are opaque when their alpha is
  const GlTexture* region = nullptr;
  if (texture) {
    auto* gl = const_cast<GlTexture*>(static_cast<const GlTexture*>(texture));
    // A picture drawn before its decode finished waits for it; one whose file
    // is still being fetched is left out until it arrives.
    if (!textures_->finishDecode(*gl)) return;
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
  // A picture with clear and opaque parts is drawn part by part: the clear
  // parts not at all, the opaque ones without blending.
  if (texture && count == 6) {
    const OpacityMap* map = static_cast<const GlTexture*>(texture)->opacity();
    if (map && !region && splitOverCells(*map, id, first)) return;
  }
  addDraw(id, first, count, opaque);
  // An opaque picture over the whole screen, outside every clip, hides all
  // that was drawn before it: those draws are skipped.
  if (opaque && count == 6 && clipDepth_ == 0 && refusedClips_ == 0 &&
      coversViewport(projection_, vertices))
    occluder_ = {commands_.size() - 1, first, true};
}

void GlRenderer::addDraw(unsigned id, size_t first, size_t count, bool opaque) {
  if (!commands_.empty()) {
    Command& last = commands_.back();
    if (last.op == Op::Draw && last.texture == id && last.blend == !opaque &&
        last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  commands_.push_back({Op::Draw, id, first, count, !opaque});
}

bool GlRenderer::splitOverCells(const OpacityMap& map, unsigned id, size_t first) {
  if (!quads::isQuad(&vertices_[first])) return false;
  std::vector<quads::Part> parts;
  if (!quads::partsOver(map, &vertices_[first], parts)) return false;
  GpuVertex quad[6];
  std::copy_n(vertices_.begin() + ptrdiff_t(first), 6, quad);
  vertices_.resize(first);
  const bool opaqueColour = quad[0].a == 255;
  for (bool opaquePass : {true, false}) {
    const size_t start = vertices_.size();
    for (const quads::Part& p : parts)
      if (p.opaque == opaquePass) quads::appendPart(quad, p.s0, p.s1, p.t0, p.t1, vertices_);
    if (vertices_.size() > start)
      addDraw(id, start, vertices_.size() - start, opaquePass && opaqueColour);
  }
  return true;
}

void GlRenderer::leaveOutCovered() {
  // Opaque quads along the axes drawn outside every clip, by command.
  struct Cover {
    size_t command;
    quads::Box box;
  };
  std::vector<Cover> covers;
  size_t start = occluder_.set ? occluder_.command : 0;
  int depth = 0;
  for (size_t i = start; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.op == Op::MaskBegin) ++depth;
    if (c.op == Op::ClipEnd) --depth;
    if (c.op != Op::Draw || depth != 0 || c.blend || c.count % 6 != 0) continue;
    for (size_t v = c.first; v < c.first + c.count; v += 6) {
      quads::Box box;
      if (quads::isQuad(&vertices_[v]) && quads::boxOf(&vertices_[v], box))
        covers.push_back({i, box});
    }
  }
  if (covers.empty()) return;
  // The biggest first: they leave the fewest pieces behind. A frame of many
  // small opaque quads is cut by its biggest only, so the work stays small.
  std::stable_sort(covers.begin(), covers.end(), [](const Cover& a, const Cover& b) {
    return (a.box.x1 - a.box.x0) * (a.box.y1 - a.box.y0) >
           (b.box.x1 - b.box.x0) * (b.box.y1 - b.box.y0);
  });
  constexpr size_t kMostCovers = 64;
  if (covers.size() > kMostCovers) covers.resize(kMostCovers);

  // What is left of each earlier quad once the later covers are taken away.
  constexpr size_t kMostPieces = 64;
  std::vector<GpuVertex> vertices;
  std::vector<Command> commands;
  vertices.reserve(vertices_.size());
  std::vector<quads::Box> pieces, next;
  depth = 0;
  for (size_t i = start; i < commands_.size(); ++i) {
    Command c = commands_[i];
    if (c.op == Op::MaskBegin) ++depth;
    if (c.op == Op::ClipEnd) --depth;
    if (c.op != Op::Draw) {
      commands.push_back(c);
      continue;
    }
    size_t first = c.first;
    if (occluder_.set && i == occluder_.command) first = occluder_.vertex;  // before it: hidden
    const size_t end = c.first + c.count;
    c.first = vertices.size();
    for (size_t v = first; v < end;) {
      const GpuVertex* q = &vertices_[v];
      quads::Box box;
      const bool candidate = depth == 0 && end - v >= 6 && (end - first) % 6 == 0 &&
                             quads::isQuad(q) && quads::boxOf(q, box);
      if (!candidate) {
        const size_t n = depth == 0 && (end - first) % 6 == 0 ? 6 : end - v;
        vertices.insert(vertices.end(), q, q + n);
        v += n;
        continue;
      }
      pieces.assign(1, box);
      bool cut = false;
      for (const Cover& cover : covers) {
        if (cover.command <= i) continue;
        const quads::Box& b = cover.box;
        const bool hits = std::any_of(pieces.begin(), pieces.end(), [&](const quads::Box& p) {
          return p.x0 < b.x1 && b.x0 < p.x1 && p.y0 < b.y1 && b.y0 < p.y1;
        });
        if (!hits) continue;
        next.clear();
        for (const quads::Box& p : pieces) quads::subtract(p, b, next);
        cut = true;
        pieces.swap(next);
        if (pieces.empty() || pieces.size() > kMostPieces) break;
      }
      if (!cut || pieces.size() > kMostPieces) {
        vertices.insert(vertices.end(), q, q + 6);
      } else {
        for (const quads::Box& p : pieces) quads::appendBox(q, p, vertices);
      }
      v += 6;
    }
    c.count = vertices.size() - c.first;
    if (c.count > 0) commands.push_back(c);
  }
  vertices_.swap(vertices);
  commands_.swap(commands);
  occluder_ = {};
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
  const Program& solid = solidProgram();
  glDisable(GL_BLEND);
  useProgram(solid);
  glUniformMatrix4fv(solid.mvp, 1, GL_FALSE, identity.m.data());
  glDrawArrays(GL_TRIANGLES, GLint(vertices_.size() - 6), 6);
  glUniformMatrix4fv(solid.mvp, 1, GL_FALSE, projection_.m.data());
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

  // What opaque quads drawn later hide is left out.
  leaveOutCovered();
  // What an opaque full-screen picture hides is not drawn at all; the clips
  // before it are closed (it lies outside every clip), so they go too.
  const size_t start = occluder_.set ? occluder_.command : 0;
  const bool anyClip = std::any_of(commands_.begin() + ptrdiff_t(start), commands_.end(),
                                   [](const Command& c) { return c.op != Op::Draw; });
  if (commands_.empty()) return;
  if (!buildNeeded(start)) return;
  if (anyClip) {
    // The viewport in clip space, for the full-screen stencil passes.
    const GpuVertex corner[6] = {
        {-1, -1, 0, 0, 0, 255, 255, 255, 255}, {1, -1, 0, 0, 0, 255, 255, 255, 255},
        {1, 1, 0, 0, 0, 255, 255, 255, 255},   {-1, -1, 0, 0, 0, 255, 255, 255, 255},
        {1, 1, 0, 0, 0, 255, 255, 255, 255},   {-1, 1, 0, 0, 0, 255, 255, 255, 255}};
    vertices_.insert(vertices_.end(), std::begin(corner), std::end(corner));
  }
  prepareReplay();

  Replay replay;
  for (size_t index = start; index < commands_.size(); ++index) {
    const Command& c = commands_[index];
    switch (c.op) {
      case Op::Draw:
        replayDraw(c, index, replay);
        break;
      case Op::MaskBegin:
        replayMaskBegin(replay);
        break;
      case Op::ContentBegin:
      case Op::ContentBeginInverted:
        replayContentBegin(c.op == Op::ContentBeginInverted, replay);
        break;
      case Op::ClipEnd:
        replayClipEnd(replay);
        break;
    }
  }
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::prepareReplay() {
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
}

// Stencil values: 0 outside every clip; inside the clip area of nesting level
// n, the value n. A mask raises the pixels of the current area it covers by
// one. An inverted clip parks the masked pixels by setting the high bit (no
// level test matches them) and raises the rest of the current area instead.
// endClip lowers every pixel whose level bits lie above the enclosing level
// back to it, clearing the high bit too.

void GlRenderer::bind(unsigned texture, Replay& replay) {
  if (texture == replay.bound) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  replay.bound = texture;
  ++stats_.textureBinds;
}

void GlRenderer::replayDraw(const Command& c, size_t index, Replay& replay) {
  size_t first = c.first, count = c.count;
  if (occluder_.set && index == occluder_.command) {  // the part before it is hidden
    count -= occluder_.vertex - first;
    first = occluder_.vertex;
  }
  bind(c.texture, replay);
  if (!replay.masking) useProgram(c.texture == white_ ? solidProgram() : draw_);
  const bool blend = c.blend && !replay.masking;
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
}

void GlRenderer::replayMaskBegin(Replay& replay) {
  replay.enclosing.push_back(replay.level);
  replay.masking = true;
  useProgram(mask_);
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_EQUAL, replay.level, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
}

void GlRenderer::replayContentBegin(bool inverted, Replay& replay) {
  if (replay.enclosing.empty() || replay.level != replay.enclosing.back()) return;  // begun
  replay.masking = false;
  bind(white_, replay);
  if (inverted) {
    glStencilFunc(GL_EQUAL, replay.level + 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    glStencilMask(kParked);
    drawFullScreen();
    glStencilMask(0xFF);
    glStencilFunc(GL_EQUAL, replay.level, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    drawFullScreen();
  }
  ++replay.level;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_EQUAL, replay.level, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GlRenderer::replayClipEnd(Replay& replay) {
  if (replay.enclosing.empty()) return;
  const int base = replay.enclosing.back();
  replay.enclosing.pop_back();
  replay.masking = false;
  bind(white_, replay);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_LESS, base, kLevelBits);  // passes where base < the level bits
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  drawFullScreen();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  replay.level = base;
  if (replay.level == 0)
    glDisable(GL_STENCIL_TEST);
  else
    glStencilFunc(GL_EQUAL, replay.level, 0xFF);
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
