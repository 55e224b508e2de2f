#pragma once
// The OpenGL ES 2 renderer. One shader draws pictures (their texels times the
// vertex colour) with premultiplied alpha, one solid colours (their runs are
// bound to a 1x1 white texture, which that shader does not sample), and a
// third, the only one that discards, draws clip masks. Texts share larger
// textures (pages), so labels batch too. A frame's vertices are gathered into one buffer and uploaded once at endFrame, then
// drawn as runs: a run ends where the texture, the clip state or the blending
// changes. Opaque pictures in opaque colours are drawn with blending off, and
// nothing drawn before an opaque picture that covers the whole screen (outside
// any clip) is drawn at all. Clipping uses the stencil buffer, one stencil
// value per nesting level.
//
// Pictures and text pages live in GlTextures (decoded on threads of their own,
// sent up in bands of rows at the start of frames); a picture first drawn
// before it is all up is finished then. Triangles wholly outside the view are
// dropped before that, so a picture drawn only off screen waits for nothing.
//
// Create it with the GL context current; every call must happen with that
// context current. Textures handed out stay valid objects after the renderer
// is gone (their GL names are then simply not deleted).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlTextures.h"
#include "engine/render/Renderer.h"

namespace eng {

struct OpacityMap;

class GlRenderer : public Renderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when the shader could not be built (the renderer then draws nothing).
  bool isUsable() const { return program_ != 0; }

  TexturePtr texture(const std::string& picture) override;
  TexturePtr preloadPicture(const std::string& picture) override;
  size_t picturesInPreparation() const override;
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
  RenderStats stats() const override { return stats_; }
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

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

 private:
  struct GpuVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;  // premultiplied
  };
  enum class Op { Draw, MaskBegin, ContentBegin, ContentBeginInverted, ClipEnd };
  struct Command {
    Op op;
    unsigned texture = 0;  // GL name, for Draw
    size_t first = 0, count = 0;
    bool blend = true;  // false: every texel and colour of the run is opaque
  };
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
  // Leaves out the parts of quads along the axes that opaque quads drawn
  // later, outside every clip, cover (also all before the full-screen
  // occluder); the frame's commands and vertices are rebuilt.
  void leaveOutCovered();
  // Has the driver make its code for the first frame's first state now.
  void warmUp();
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
  void bind(unsigned texture, Replay& replay);
  void replayDraw(const Command& c, size_t index, Replay& replay);
  void replayMaskBegin(Replay& replay);
  void replayContentBegin(bool inverted, Replay& replay);
  void replayClipEnd(Replay& replay);

  std::shared_ptr<bool> alive_;
  std::unique_ptr<GlTextures> textures_;
  Program draw_, mask_, solid_;
  unsigned program_ = 0, vbo_ = 0, white_ = 0;
  unsigned current_ = 0;  // the program in use while replaying
  bool blending_ = false;
  size_t vboCapacity_ = 0;  // bytes of storage the vertex buffer has

  // The frame being gathered.
  std::vector<GpuVertex> vertices_;
  std::vector<Command> commands_;
  int clipDepth_ = 0;     // open clips while gathering, to balance unmatched calls
  int refusedClips_ = 0;  // clips nested deeper than the stencil can count
  int viewportWidth_ = 0, viewportHeight_ = 0;
  Mat4 projection_;
  Occluder occluder_;
  bool inFrame_ = false;
  bool frameDrawn_ = false;
  bool prepared_ = false;  // prepareFrame() ran for the frame that begins next

  RenderStats stats_;
};

}  // namespace eng
