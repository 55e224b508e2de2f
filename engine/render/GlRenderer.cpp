#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/platform/Platform.h"
#include "engine/render/CoveredParts.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlTextures.h"
#include "engine/render/QuadPieces.h"
#include "engine/render/ViewCulling.h"

namespace eng {

using gl::kColor;
using gl::kCopyFragmentShader;
using gl::kFragmentShader;
using gl::kMaskFragmentShader;
using gl::kPosition;
using gl::kSolidFragmentShader;
using gl::kTexCoord;
using gl::kVertexShader;

namespace {

constexpr GLuint kParked = 0x80;     // stencil bit of pixels an inverted clip leaves out
constexpr GLuint kLevelBits = 0x7F;  // stencil bits holding the nesting level
constexpr GLbitfield kAll = GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

}  // namespace

GlRenderer::GlRenderer(bool backBufferKept, WarmUp when)
    : alive_(std::make_shared<bool>(true)),
      textures_(std::make_unique<GlTextures>(alive_)),
      backBufferKept_(backBufferKept) {
  // Calls handed on to the textures take the context back there, before their first GL call.
  textures_->setContextGuard([this] { takeContextBack(); });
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
  white_ = gl::newTexture(false);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  if (stencilBits < 8)
    logLine("render", "the surface has " + std::to_string(stencilBits) +
                          " stencil bits; clipped nodes will not be clipped");
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  textures_->setLargestTexture(maxSize);
  if (when == WarmUp::Now) warmUp();
}

void GlRenderer::warmUp() {
  takeContextBack();
  warmUpHere();
}

void GlRenderer::warmUpElsewhere(ContextMover mover) {
  takeContextBack();
  if (warmedUp_ || !program_ || frameDrawn_ || !mover.attach || !mover.detach) {
    warmUpHere();
    return;
  }
  // The thread starts after mover_ is set and the context let go here; it
  // ends with the context let go there, before takeContextBack() joins it.
  mover_ = std::move(mover);
  mover_.detach();
  try {
    away_ = std::thread([this] {
      mover_.attach();
      warmUpHere();
      mover_.detach();
    });
  } catch (const std::system_error&) {
    mover_.attach();  // no thread to be had: here, then
    warmUpHere();
  }
}

void GlRenderer::takeContextBack() const {
  if (!away_.joinable()) return;
  away_.join();
  mover_.attach();
}

void GlRenderer::warmUpHere() {
  if (warmedUp_ || !program_) return;
  warmedUp_ = true;
  warmUpDraw();
  if (puttingBack()) warmUpCopy();
}

void GlRenderer::warmUpDraw() {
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

void GlRenderer::warmUpCopy() {
  // The first copy of the back buffer into a texture has a software driver
  // make the code of its copy (on Mesa's about 14 ms); one texel copied now,
  // into a texture made for it and dropped, has that happen while the game
  // starts instead of in a frame. The back buffer is only read.
  if (copyReady_) return;
  copyReady_ = true;
  const unsigned texture = gl::newTexture(false);
  GLint alpha = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, alpha > 0 ? GL_RGBA : GL_RGB, 0, 0, 1, 1, 0);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
  glDeleteTextures(1, &texture);
  while (glGetError() != GL_NO_ERROR) {
  }
}

GlRenderer::~GlRenderer() {
  takeContextBack();
  textures_.reset();  // while alive_ still lets them delete their GL names
  for (const Program& p : {draw_, solid_, mask_, copy_})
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

TexturePtr GlRenderer::pictureShownLater(const std::string& picture) {
  return textures_->texture(picture, true);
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
  takeContextBack();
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
  warmUp();  // when the host did not (and the context back here if it is away)
  vertices_.clear();
  commands_.clear();
  clipDepth_ = refusedClips_ = 0;
  occluder_ = {};
  viewportWidth_ = viewportWidth;
  viewportHeight_ = viewportHeight;
  projection_ = projection;
  inFrame_ = true;
  // One shader not built yet a frame, once the first frame is out (not in a
  // reference frame, which must draw as the frames presented so far did).
  // Solid colours then round a level apart at most from the picture shader's:
  // that frame is drawn whole, so no picture mixes the two.
  if (frameDrawn_ && program_ && !solid_.id && !referenceFrames_) {
    if (build(solid_, kSolidFragmentShader)) damage_.forget();
  } else if (frameDrawn_ && program_ && !mask_.id && !referenceFrames_) {
    build(mask_, kMaskFragmentShader);
  }
  // A frame drawn without the director's frame step (a screenshot) starts the
  // uploads itself.
  if (!prepared_) textures_->beginFrame();
  prepared_ = false;
  // The clear waits for endFrame, which knows what of the frame is drawn.
  clear_ = clear;
  glViewport(0, 0, viewportWidth, viewportHeight);
}

void GlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) {
  takeContextBack();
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

void GlRenderer::dropHidden() {
  if (!occluder_.set) return;
  Command& c = commands_[occluder_.command];
  c.count -= occluder_.vertex - c.first;
  c.first = occluder_.vertex;
  commands_.erase(commands_.begin(), commands_.begin() + ptrdiff_t(occluder_.command));
  occluder_ = {};
}

void GlRenderer::beginClipMask() {
  takeContextBack();
  if (!inFrame_) return;
  if (clipDepth_ >= int(kLevelBits) - 1) {  // deeper than the stencil can count: not clipped
    ++refusedClips_;
    return;
  }
  ++clipDepth_;
  commands_.push_back({Op::MaskBegin});
}

void GlRenderer::beginClipContent(bool inverted) {
  takeContextBack();
  if (!inFrame_ || clipDepth_ == 0 || refusedClips_ > 0) return;
  commands_.push_back({inverted ? Op::ContentBeginInverted : Op::ContentBegin});
}

void GlRenderer::endClip() {
  takeContextBack();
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
  glDrawArrays(GL_TRIANGLES, GLint(viewportAt_), 6);
  glUniformMatrix4fv(solid.mvp, 1, GL_FALSE, projection_.m.data());
  blending_ = false;
  ++stats_.drawCalls;
  stats_.triangles += 2;
}

void GlRenderer::putBackKept(size_t first, size_t count) {
  static const Mat4 identity;
  if (count == 0) return;
  glDisable(GL_BLEND);
  blending_ = false;
  useProgram(copy_);
  glUniformMatrix4fv(copy_.mvp, 1, GL_FALSE, identity.m.data());
  glBindTexture(GL_TEXTURE_2D, kept_.texture());
  glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
  ++stats_.drawCalls;
  stats_.triangles += int(count / 3);
}

void GlRenderer::appendPutBack(const std::vector<PixelBox>& boxes) {
  // The boxes are cleared and drawn again anyway: only the rest comes back,
  // texel for pixel (clip space and texture coordinates both from pixels).
  FrameDamage::outside(boxes, viewportWidth_, viewportHeight_, pieces_);
  const float W = float(viewportWidth_), H = float(viewportHeight_);
  for (const PixelBox& p : pieces_) {
    const float u0 = float(p.x0) / W, u1 = float(p.x1) / W;
    const float v0 = float(p.y0) / H, v1 = float(p.y1) / H;
    const float x0 = u0 * 2 - 1, x1 = u1 * 2 - 1, y0 = v0 * 2 - 1, y1 = v1 * 2 - 1;
    const GpuVertex quad[6] = {
        {x0, y0, 0, u0, v0, 255, 255, 255, 255}, {x1, y0, 0, u1, v0, 255, 255, 255, 255},
        {x0, y1, 0, u0, v1, 255, 255, 255, 255}, {x0, y1, 0, u0, v1, 255, 255, 255, 255},
        {x1, y0, 0, u1, v0, 255, 255, 255, 255}, {x1, y1, 0, u1, v1, 255, 255, 255, 255}};
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
  }
}

void GlRenderer::setBackBufferKept(bool on) {
  takeContextBack();
  backBufferKept_ = on;
  if (warmedUp_ && puttingBack()) warmUpCopy();
  kept_.release();
  damage_.forget();
}

void GlRenderer::setBackBufferAge(int age) {
  takeContextBack();
  age = std::max(age, -1);
  if ((age < 0) != (backBufferAge_ < 0)) {
    kept_.release();
    damage_.forget();
  }
  backBufferAge_ = age;
  if (warmedUp_ && puttingBack()) warmUpCopy();
}

void GlRenderer::setSwitchingScenes(bool on) {
  // A switch holds the outgoing scene still while the incoming one's pictures
  // go up, then moves both across the whole screen: its frames are the same
  // as the last or changed everywhere, and the kept picture (four bytes a
  // pixel of the window) would only be copied whole each frame, beside both
  // scenes' pictures. An unchanged frame does not need it; the first frame
  // after the switch is drawn whole and kept again.
  if (on && !switching_ && kept_.texture()) {
    takeContextBack();
    kept_.release();
  }
  switching_ = on;
}

void GlRenderer::setPartialFrames(bool on) {
  takeContextBack();
  partialFrames_ = on;
  if (on) return;
  kept_.release();
  damage_.forget();
}

FrameDamage::Result GlRenderer::damage(const FrameDamage::Frame& frame) {
  const std::vector<TextureWrite>* writes = textures_->writes();
  if (!partialFrames_ || referenceFrames_ || !writes) return {};
  // Without a kept picture to put back the comparison still tells when
  // frames change in parts again (the texture is taken back then); the copy
  // program is built once there is a picture to put back, not at the launch.
  if (puttingBack() && kept_.holds(frame.width, frame.height) &&
      !build(copy_, kCopyFragmentShader))
    return {};
  return damage_.compare(frame, commands_, vertices_, *writes);
}

void GlRenderer::useProgram(const Program& p) {
  if (current_ == p.id) return;
  glUseProgram(p.id);
  current_ = p.id;
}

void GlRenderer::readyToClear() {
  const Color4B k = clear_;
  glClearColor(k.r / 255.0f, k.g / 255.0f, k.b / 255.0f, k.a / 255.0f);
  glClearStencil(0);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::endFrame() {
  takeContextBack();
  if (!inFrame_) return;
  refusedClips_ = 0;
  while (clipDepth_ > 0) endClip();
  inFrame_ = false;
  frameDrawn_ = true;
  stats_ = {};
  lastDamage_ = {};
  unchanged_ = backBufferStale_ = backBufferOlder_ = false;
  const Color4B k = clear_;
  readyToClear();
  if (program_) {
    // What opaque quads drawn later hide is left out; what an opaque
    // full-screen picture hides is not drawn at all.
    dropHidden();
    leaveOutCovered(commands_, vertices_);
  }
  if (!program_ || !buildNeeded(0)) {
    glClear(kAll);
    damage_.forget();
    return;
  }
  const FrameDamage::Frame frame{viewportWidth_, viewportHeight_, projection_,
                                 uint32_t(k.r) << 24 | uint32_t(k.g) << 16 | k.b << 8 | k.a};
  // The viewport in clip space: for the full-screen stencil passes, and with
  // texture coordinates over the kept picture for putting it back.
  viewportAt_ = vertices_.size();
  const GpuVertex kept[6] = {
      {-1, -1, 0, 0, 0, 255, 255, 255, 255}, {1, -1, 0, 1, 0, 255, 255, 255, 255},
      {-1, 1, 0, 0, 1, 255, 255, 255, 255},  {-1, 1, 0, 0, 1, 255, 255, 255, 255},
      {1, -1, 0, 1, 0, 255, 255, 255, 255},  {1, 1, 0, 1, 1, 255, 255, 255, 255}};
  vertices_.insert(vertices_.end(), std::begin(kept), std::end(kept));
  const FrameDamage::Result own = damage(frame);
  if (!own.whole && own.boxes.empty()) {
    // The same picture as the last frame's: nothing to draw or present. The
    // kept frame is this one; the texels written since stay listed.
    lastDamage_.whole = false;
    unchanged_ = true;
    backBufferStale_ = puttingBack();
    backBufferOlder_ = !backBufferKept_ && backBufferAge_ >= 0;
    return;
  }
  // What this back buffer lacks: the frame's own changes, and on an older
  // buffer those of the frames presented since its picture. A kept picture
  // that was let go cannot be put back: that frame is drawn whole.
  FrameDamage::Result damaged = own;
  if (!backBufferKept_ && backBufferAge_ >= 0)
    damaged = damage_.sinceAge(own, backBufferAge_, viewportWidth_, viewportHeight_);
  if (puttingBack() && !kept_.holds(viewportWidth_, viewportHeight_)) damaged = {};
  const size_t putBackAt = vertices_.size();
  if (!damaged.whole && puttingBack()) appendPutBack(damaged.boxes);
  const size_t putBackCount = vertices_.size() - putBackAt;
  orderReplay();
  prepareReplay();
  if (damaged.whole) {
    glClear(kAll);
    replay(nullptr);
  } else {
    if (puttingBack()) putBackKept(putBackAt, putBackCount);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& box : damaged.boxes) {
      glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
      glClear(kAll);
      replay(&box);
      lastDamage_.pixels += box.area();
    }
    glDisable(GL_SCISSOR_TEST);
  }
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  lastDamage_.whole = damaged.whole;
  lastDamage_.boxes = int(damaged.boxes.size());
  if (damaged.whole) lastDamage_.pixels = int64_t(viewportWidth_) * viewportHeight_;
  if (referenceFrames_ || !partialFrames_) return;

  // This frame's picture and commands are what the next one is compared with.
  // While frames change whole, one after another, no picture is kept: it
  // would be copied whole every frame and put back never.
  wholeStreak_ = own.whole ? wholeStreak_ + 1 : 0;
  // The next frame drawn is drawn whole when it brings in the solid-colour
  // shader: this frame's picture would never be put back, and copying it
  // would have the launch frame wait for the rasteriser to finish it.
  if (puttingBack() && !solid_.id) {
    kept_.release();
    damage_.forget();
    textures_->forgetWrites();
    return;
  }
  if (puttingBack()) {
    if (switching_ || wholeStreak_ >= kWholeFramesBeforeRelease) {
      kept_.release();
    } else if (!kept_.take(viewportWidth_, viewportHeight_,
                           damaged.whole ? nullptr : &damaged.boxes)) {
      logLine("render", "the last frame cannot be kept in a texture; every frame is drawn whole");
      setPartialFrames(false);
      return;
    }
  }
  damage_.keep(frame, commands_, vertices_);
  if (!backBufferKept_ && backBufferAge_ >= 0) damage_.presented(own);
  textures_->forgetWrites();
}

void GlRenderer::orderReplay() {
  order_.resize(commands_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = uint32_t(i);
  if (!groupAlike_ || commands_.size() < 3) return;
  reach_.assign(commands_.size(), PixelBox{});
  reachKnown_.assign(commands_.size(), false);
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.op == Op::Draw)
      reachKnown_[i] = pixelReach(projection_, viewportWidth_, viewportHeight_,
                                  &vertices_[c.first], c.count, reach_[i]);
  }
  order_ = replayOrder(commands_, reach_, reachKnown_);
}

void GlRenderer::replay(const PixelBox* box) {
  const FrameDamage::Frame frame{viewportWidth_, viewportHeight_, projection_, 0};
  Replay replay;
  for (const uint32_t i : order_) {
    const Command& c = commands_[i];
    switch (c.op) {
      case Op::Draw: {
        PixelBox reach;
        if (box && FrameDamage::boundsOf(frame, &vertices_[c.first], c.count, reach) &&
            !reach.meets(*box))
          break;  // wholly outside the box redrawn
        replayDraw(c, replay);
        break;
      }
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

void GlRenderer::replayDraw(const Command& c, Replay& replay) {
  const size_t first = c.first, count = c.count;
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
  takeContextBack();
  if (!frameDrawn_ || viewportWidth_ <= 0 || viewportHeight_ <= 0) return false;
  if (backBufferStale_ && kept_.holds(viewportWidth_, viewportHeight_)) {
    // A frame equal to the last: its picture is the kept one.
    prepareReplay();
    putBackKept(viewportAt_, 6);
    backBufferStale_ = false;
  } else if (backBufferStale_ || backBufferOlder_) {
    // A frame equal to the last with no picture of it kept (a scene switch
    // keeps none), or on a back buffer of an older picture: drawn whole on it
    // now. (The buffer then holds more than its age tells, which the next
    // frame's redraw covers anyway.)
    readyToClear();
    orderReplay();
    prepareReplay();
    glClear(kAll);
    replay(nullptr);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    backBufferStale_ = backBufferOlder_ = false;
  }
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
