#pragma once
// The OpenGL ES 2 renderer. One shader draws pictures (their texels times the
// vertex colour) with premultiplied alpha, one solid colours (their runs are
// bound to a 1x1 white texture, which that shader does not sample), and a
// third, the only one that discards, draws clip masks. Texts share larger textures (pages), so labels batch too. A frame's
// vertices are gathered into one buffer and uploaded once at endFrame, then
// drawn as runs: a run ends where the texture, the clip state or the blending
// changes. Opaque pictures in opaque colours are drawn with blending off, and
// nothing drawn before an opaque picture that covers the whole screen (outside
// any clip) is drawn at all. Clipping uses the stencil buffer, one stencil
// value per nesting level.
//
// Pictures are decoded on threads of the renderer's own (two to four, with the
// machine's cores): texture() gives the picture at once with its size read
// from the file's header. Once decoded, its pixels go up in bands of rows at
// the start of frames, at most kUploadBytesPerFrame a frame for all pictures
// together; a picture first drawn before it is all up is finished then (and
// waited for if still decoding). Triangles wholly outside the view are
// dropped before that, so a picture drawn only off screen waits for nothing.
//
// Create it with the GL context current; every call must happen with that
// context current. Textures handed out stay valid objects after the renderer
// is gone (their GL names are then simply not deleted).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class GlTexture;
class PictureDecoder;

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
  size_t cachedTextureCount() const override { return cache_.size(); }

  void beginFrame(int viewportWidth, int viewportHeight, const Mat4& projection,
                  Color4B clear) override;
  void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) override;
  void beginClipMask() override;
  void beginClipContent(bool inverted) override;
  void endClip() override;
  void endFrame() override;
  RenderStats stats() const override { return stats_; }
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

  // What the start of a frame may spend on sending decoded pictures up, in
  // bytes (four a texel): their rows, and the storage of each new texture,
  // which costs as much again. A texture whose storage alone is larger gets a
  // frame of its own for it; the rows follow in the next frames.
  static constexpr size_t kUploadBytesPerFrame = size_t(4) << 20;

  // Bytes of pixels sent to the GPU since the current (or last) frame began,
  // four a texel: its bands, and any picture it drew that was not all up.
  size_t uploadedBytes() const { return uploadedBytes_; }

  // How many text pages were made so far (tests, benchmarks).
  int textPagesMade() const { return pagesMade_; }

  // A texture from raw straight-alpha RGBA8 pixels, rows from the top (not cached).
  TexturePtr textureFromPixels(const std::string& name, int width, int height, const uint8_t* rgba,
                               bool placeholder = false);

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

  // Links a program unless it is built; false (and the renderer unusable) when it cannot be.
  bool build(Program& program, const char* fragment);
  // Builds the programs the frame's commands from `start` on need; false when one cannot be.
  bool buildNeeded(size_t start);
  void useProgram(const Program& p);
  TexturePtr placeholderFor(const std::string& picture, const std::string& why);
  // Takes a picture's decoded pixels from the decoder, waiting for them if need be.
  void takeDecoded(GlTexture& t);
  // Sends the next rows of a taken picture's pixels to the GPU (making its
  // texture first), as many as `budget` bytes pay for; returns what was spent.
  size_t uploadBand(GlTexture& t, size_t budget);
  // Takes a picture's pixels (waiting for them if need be) and sends the rest up.
  bool finishDecode(GlTexture& t);  // false while its file is being fetched
  // Sends decoded pictures up, in the order asked, within the frame's budget.
  void uploadDecoded();
  bool coversViewport(const Vertex* quad) const;
  // Every vertex lies beyond one and the same plane of the view volume.
  bool outsideView(const Vertex* vertices, size_t count) const;
  // A new texture from packed rows of premultiplied RGBA pixels, or with its
  // storage only when pixels is null; returns its GL name.
  unsigned upload(int width, int height, const void* pixels, bool smooth);
  void drawFullScreen();
  void applyStencilForContent();

  std::shared_ptr<bool> alive_;
  std::unique_ptr<PictureDecoder> decoder_;
  Program draw_, mask_, solid_;
  unsigned program_ = 0, vbo_ = 0, white_ = 0;
  unsigned current_ = 0;  // the program in use while replaying
  bool blending_ = false;
  int maxTextureSize_ = 0;
  size_t vboCapacity_ = 0;  // bytes of storage the vertex buffer has
  std::map<std::string, TexturePtr> cache_;
  std::vector<std::weak_ptr<GlTexture>> pending_;  // pictures decoding or going up
  std::weak_ptr<TextPage> page_;  // the page new texts go to; their textures keep it
  int pageSize_ = 0;
  int pagesMade_ = 0;
  size_t uploadedBytes_ = 0;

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

  // Replaying: the stencil value inside the current clip area.
  int stencilLevel_ = 0;
  RenderStats stats_;
};

}  // namespace eng
