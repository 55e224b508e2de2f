#pragma once
// The OpenGL ES 2 renderer. One shader draws every triangle (a picture's
// texels times the vertex colour; solid colours use a 1x1 white texture), with
// premultiplied alpha. Texts share larger textures (pages), so labels batch
// too. A frame's vertices are gathered into one buffer and
// uploaded once at endFrame, then drawn as runs: a run ends where the texture
// or the clip state changes. Clipping uses the stencil buffer, one stencil
// value per nesting level.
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

class GlRenderer : public Renderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when the shader could not be built (the renderer then draws nothing).
  bool isUsable() const { return program_ != 0; }

  TexturePtr texture(const std::string& picture) override;
  TexturePtr textTexture(const TextImage& image) override;
  void releaseUnusedTextures() override;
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
  };

  bool buildProgram();
  // A new texture from rows of premultiplied pixels (GL_RGBA or GL_RGB); returns its GL name.
  unsigned upload(int width, int height, unsigned format, int rowAlignment, const void* pixels,
                  bool smooth);
  void drawFullScreen();
  void applyStencilForContent();

  std::shared_ptr<bool> alive_;
  unsigned program_ = 0, vbo_ = 0, white_ = 0;
  size_t vboCapacity_ = 0;  // bytes of storage the vertex buffer has
  int locMvp_ = -1, locTexture_ = -1;
  int locPos_ = -1, locUv_ = -1, locColor_ = -1;
  std::map<std::string, TexturePtr> cache_;
  std::weak_ptr<TextPage> page_;  // the page new texts go to; their textures keep it
  int pageSize_ = 0;
  int pagesMade_ = 0;

  // The frame being gathered.
  std::vector<GpuVertex> vertices_;
  std::vector<Command> commands_;
  int clipDepth_ = 0;     // open clips while gathering, to balance unmatched calls
  int refusedClips_ = 0;  // clips nested deeper than the stencil can count
  int viewportWidth_ = 0, viewportHeight_ = 0;
  Mat4 projection_;
  bool inFrame_ = false;
  bool frameDrawn_ = false;

  // Replaying: the stencil value inside the current clip area.
  int stencilLevel_ = 0;
  RenderStats stats_;
};

}  // namespace eng
