#pragma once
// The OpenGL ES 2 renderer. One shader draws pictures (their texels times the
// vertex colour) with premultiplied alpha, one solid colours (their runs are
// bound to a 1x1 white texture, which that shader does not sample), and a
// third, the only one that discards, draws clip masks. Texts share larger
// textures (pages), so labels batch too. A frame's vertices are gathered into one buffer and
// uploaded once at endFrame, then drawn as runs: a run ends where the texture, the clip state or
// the blending changes. Opaque pictures in opaque colours are drawn with blending off, and nothing
// drawn before an opaque picture that covers the whole screen (outside any clip) is drawn at all.
// Clipping uses the stencil buffer, one stencil value per nesting level.
//
// A frame is drawn only where it differs from the last one (FrameDamage):
// the last frame's picture is kept in a texture (KeptFrame), put back on the
// back buffer, and only the damaged boxes are cleared and drawn again, each
// within its scissor box; the first frame, a new size and frames that change
// most of the screen are drawn whole.
//
// Pictures and text pages live in GlTextures (decoded on threads of their own,
// sent up in bands of rows at the start of frames); a picture first drawn
// before it is all up is finished then. Triangles wholly outside the view are
// dropped before that, so a picture drawn only off screen waits for nothing.
//
// Create it with the GL context current; every call must happen on that
// thread with that context current (after warmUpElsewhere, the renderer makes
// it current again itself). Textures handed out stay valid objects after the
// renderer is gone (their GL names are then simply not deleted).
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/FrameDamage.h"
#include "engine/render/GlFrame.h"
#include "engine/render/GlTextures.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/Renderer.h"

namespace eng {

struct OpacityMap;

class GlRenderer : public Renderer {
 public:
  // `backBufferKept`: see setBackBufferKept. Known at creation, the renderer
  // readies what the other way needs (its first copy into the kept picture)
  // while the game starts rather than in a frame. With WarmUp::Later the
  // host calls warmUp() itself (see there).
  enum class WarmUp { Now, Later };
  explicit GlRenderer(bool backBufferKept = false, WarmUp when = WarmUp::Now);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when the shader could not be built (the renderer then draws nothing).
  bool isUsable() const { return program_ != 0; }

  // Has the driver make the code the first frame needs now (once): its first
  // draw, which on a software driver starts the code generator (several ms),
  // and its first copy into the kept picture where there is one. A host that
  // builds its first scene before calling it has that scene's pictures decode
  // on their threads meanwhile. The first frame calls it if no one did.
  void warmUp();

  // How the host moves the GL context between threads: `attach` makes it
  // current on the calling thread, `detach` leaves none current there.
  struct ContextMover {
    std::function<void()> attach, detach;
  };
  // warmUp() on a thread of its own while this one goes on (building the
  // first scene): the context is detached here and attached there for it.
  // The first call after it that may touch GL or the drawing state waits for
  // that thread and attaches the context here again (the next frame's start,
  // at the latest): asking for a picture the assets hold, a picture shown
  // later and how many are in preparation need nothing of it; a placeholder,
  // a text, a frame, reading back and every setting below wait. Once, before
  // the first frame; anything else runs warmUp() here.
  void warmUpElsewhere(ContextMover mover);
  // Waits for the warm-up's thread, if there is one, and makes the context
  // current here again: for a host about to use the context itself.
  void takeContextBack() const;
  // The warm-up's thread has the context (or has not been waited for yet).
  bool contextAway() const { return away_.joinable(); }

  TexturePtr texture(const std::string& picture) override;
  TexturePtr preloadPicture(const std::string& picture) override;
  TexturePtr pictureShownLater(const std::string& picture) override;
  size_t picturesInPreparation() const override;
  void setPictureScale(PictureScale scale) override { textures_->setPictureScale(std::move(scale)); }
  TexturePtr textTexture(const TextImage& image) override;
  void releaseUnusedTextures() override;
  void returnFreedMemory() override;
  size_t cachedTextureCount() const override { return textures_->cachedCount(); }

  bool prepareFrame() override;
  void beginFrame(int viewportWidth, int viewportHeight, const Mat4& projection,
                  Color4B clear) override;
  void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) override;
  void beginClipMask() override;
  void beginClipContent(bool inverted) override;
  void endClip() override;
  void endFrame() override;
  RenderStats stats() const override {
    takeContextBack();
    return stats_;
  }
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool lastFrameChanged() const override { return !unchanged_; }
  void forgetLastFrame() override {
    takeContextBack();
    damage_.forget();
  }
  void setSwitchingScenes(bool on) override;

  // What the start of a frame may spend on sending decoded pictures up (see GlTextures).
  static constexpr size_t kUploadBytesPerFrame = GlTextures::kUploadBytesPerFrame;

  // Bytes of pixels sent to the GPU since the current (or last) frame began,
  // four a texel: its bands, and any picture it drew that was not all up.
  size_t uploadedBytes() const { return textures_->uploadedBytes(); }

  // How many text pages were made so far (tests, benchmarks).
  int textPagesMade() const { return textures_->textPagesMade(); }

  // A texture from raw straight-alpha RGBA8 pixels, rows from the top (not cached).
  TexturePtr textureFromPixels(const std::string& name, int width, int height, const uint8_t* rgba,
                               bool placeholder = false);

  // Off: every frame is drawn whole, straight on the back buffer, and no
  // picture of it is kept (on by default).
  void setPartialFrames(bool on);
  // On when the back buffer still holds the last frame's picture when the
  // next one begins (a surface whose swap does nothing, or preserves it):
  // the damaged boxes are then drawn straight over it, and no picture is
  // kept in a texture. Off by default: a swap leaves the back buffer undefined.
  void setBackBufferKept(bool on);
  // Where the host can tell before each frame how old the back buffer's
  // picture is (EGL's buffer age): 1, the last frame presented; N, the one
  // N presents ago; 0, nothing known. While told, no picture is kept in a
  // texture: a frame redraws its own damage and that of the frames presented
  // since the buffer's picture (whole when that is too old or unknown). Tell
  // it before every frame; -1 goes back to putting the kept picture back.
  void setBackBufferAge(int age);
  // Frames drawn whole one after another after which the kept picture is let
  // go (taken again, whole, at the first frame that changes only in parts).
  static constexpr int kWholeFramesBeforeRelease = 90;
  // While on, frames are drawn whole straight on the back buffer and leave
  // what the next frame is compared with as it was: a test compares the
  // frames drawn in parts with these.
  void setReferenceFrames(bool on) { referenceFrames_ = on; }
  // Off: commands are replayed in the order they were drawn, draws of the
  // same texture and blending not brought together (on by default; a test
  // compares the two).
  void setGroupedDraws(bool on) { groupAlike_ = on; }
  // How the last frame was drawn: whole, or in boxes (none when nothing
  // changed) covering `pixels` pixels.
  struct Damage {
    bool whole = true;
    int boxes = 0;
    int64_t pixels = 0;
  };
  Damage lastDamage() const { return lastDamage_; }
  // Bytes the kept picture of the last frame takes (0 when none is kept).
  size_t keptFrameBytes() const { return kept_.bytes(); }

 private:
  using Op = GlOp;
  using Command = GlCommand;
  struct Program {
    unsigned id = 0;
    int mvp = -1, texture = -1;
  };
  // The last opaque full-screen quad of the frame: the command holding it and
  // its first vertex; nothing before it is drawn.
  struct Occluder {
    size_t command = 0, vertex = 0;
    bool set = false;
  };

  // A run of the frame's vertices from `first` on, joined to the last command
  // when it draws alike.
  void addDraw(unsigned id, size_t first, size_t count, bool opaque);
  // The quad at `first` (the frame's last six vertices) drawn over its
  // picture's cells instead: clear ones left out, opaque ones without
  // blending. False, nothing changed, when it cannot be.
  bool splitOverCells(const OpacityMap& map, unsigned id, size_t first);
  // Drops what the full-screen occluder hides (the commands before it).
  void dropHidden();
  // warmUp() on whatever thread has the context.
  void warmUpHere();
  // Has the driver make its code for the first frame's first state.
  void warmUpDraw();
  // The same for copying the back buffer into a texture (once).
  void warmUpCopy();
  // Links a program unless it is built; false (and the renderer unusable) when it cannot be.
  bool build(Program& program, const char* fragment);
  // Builds the programs the frame's commands from `start` on need; false when one cannot be.
  bool buildNeeded(size_t start);
  // The program solid colours are drawn with: the picture shader (sampling
  // the white texel) until the solid-colour one is built.
  const Program& solidProgram() const;
  void useProgram(const Program& p);
  void drawFullScreen();

  // Replaying the frame's commands: the texture bound, the clip nesting level
  // (the stencil value inside the current clip area), whether a clip mask is
  // being drawn (stencil only) and the level each open clip started from.
  struct Replay {
    unsigned bound = 0;
    int level = 0;
    bool masking = false;
    std::vector<int> enclosing;
  };
  // Sends the frame's vertices up and sets the state every replay starts from.
  void prepareReplay();
  // Where each command may draw, and the order they are replayed in.
  void orderReplay();
  // The frame's commands drawn; only those that may touch `box` when given.
  void replay(const PixelBox* box);
  // The damage of the frame just gathered against the last one kept.
  FrameDamage::Result damage(const FrameDamage::Frame& frame);
  // The kept picture drawn over the back buffer from the frame's vertices
  // [first, first + count) (the viewport's six: all of it).
  void putBackKept(size_t first, size_t count);
  // The frame's clear colour, and every stencil bit and colour channel open
  // to a clear.
  void readyToClear();
  // Vertices over the kept picture outside the boxes, appended to the frame's.
  void appendPutBack(const std::vector<PixelBox>& boxes);
  // The last picture is kept in a texture and put back before each frame.
  bool puttingBack() const { return !backBufferKept_ && backBufferAge_ < 0; }
  void bind(unsigned texture, Replay& replay);
  void replayDraw(const Command& c, Replay& replay);
  void replayMaskBegin(Replay& replay);
  void replayContentBegin(bool inverted, Replay& replay);
  void replayClipEnd(Replay& replay);

  // The warm-up's thread while it may hold the context, and how the context
  // comes back. Whatever that thread touches (the programs, the vertex buffer,
  // the frame's vertices and replay state, the stats, the back-buffer
  // settings) is touched here only after takeContextBack() joined it, so
  // every write of it happens before.
  mutable std::thread away_;
  ContextMover mover_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<GlTextures> textures_;
  Program draw_, mask_, solid_, copy_;
  unsigned program_ = 0, vbo_ = 0, white_ = 0;
  unsigned current_ = 0;  // the program in use while replaying
  bool blending_ = false;
  size_t vboCapacity_ = 0;  // bytes of storage the vertex buffer has
  size_t viewportAt_ = 0;   // the viewport's six vertices in the frame's buffer

  // The frame being gathered.
  std::vector<GpuVertex> vertices_;
  std::vector<Command> commands_;
  // The order the frame's commands are replayed in, and where each may draw.
  std::vector<uint32_t> order_;
  std::vector<PixelBox> reach_;
  std::vector<bool> reachKnown_;
  bool groupAlike_ = true;
  int clipDepth_ = 0;     // open clips while gathering, to balance unmatched calls
  int refusedClips_ = 0;  // clips nested deeper than the stencil can count
  int viewportWidth_ = 0, viewportHeight_ = 0;
  Mat4 projection_;
  Color4B clear_;
  Occluder occluder_;
  FrameDamage damage_;
  KeptFrame kept_;
  bool switching_ = false;  // a scene switch: no picture kept (see setSwitchingScenes)
  bool partialFrames_ = true, referenceFrames_ = false, backBufferKept_ = false;
  bool warmedUp_ = false;   // warmUp() ran
  bool copyReady_ = false;  // warmUpCopy() ran
  int backBufferAge_ = -1;  // -1: not told
  int wholeStreak_ = 0;     // frames drawn whole one after another
  std::vector<PixelBox> pieces_;
  Damage lastDamage_;
  // The last frame equals the one before: nothing was drawn, and the back
  // buffer gets the kept picture only if it is read.
  bool unchanged_ = false, backBufferStale_ = false;
  // The last frame equals the one before and the back buffer holds an older
  // picture (its age told): reading it draws the frame whole first.
  bool backBufferOlder_ = false;
  bool inFrame_ = false;
  bool frameDrawn_ = false;
  bool prepared_ = false;  // prepareFrame() ran for the frame that begins next

  RenderStats stats_;
};

}  // namespace eng
