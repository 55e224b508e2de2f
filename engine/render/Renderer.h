#pragma once
// What the nodes draw through. Two implementations: the OpenGL ES 2 renderer
// (render/GlRenderer) and the null renderer for headless runs
// (render/NullRenderer), which draws nothing but still knows every picture's
// real pixel size, because layout depends on it.
//
// Vertices arrive in world space (design units, z = 0 for flat nodes, other z
// for nodes turned about the x or y axis); the renderer applies the director's
// perspective projection. Colours are straight (not premultiplied) RGBA; the
// GL renderer premultiplies. Consecutive triangles with the same texture (or
// none) and the same clip state are batched into one draw call.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace eng {

struct Vertex {
  float x, y, z;
  float u, v;  // texture coordinates, 0..1, v = 0 at the picture's top
  Color4B color;
};

class Texture {
 public:
  virtual ~Texture() = default;
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  bool isPlaceholder() const { return placeholder_; }

 protected:
  Texture(std::string name, int w, int h, bool placeholder)
      : name_(std::move(name)), width_(w), height_(h), placeholder_(placeholder) {}
  std::string name_;
  int width_, height_;
  bool placeholder_;
};
using TexturePtr = std::shared_ptr<Texture>;

// Text rendered on the CPU: white glyphs with coverage in alpha, RGBA8, rows from the top.
struct TextImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int textureBinds = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // A picture from the assets folder, loaded on first use and cached by name.
  // A missing or unreadable picture gives a placeholder texture (and one log line).
  virtual TexturePtr texture(const std::string& picture) = 0;
  // The same picture, its decoding started now, ahead of its first showing
  // (off the game thread where the renderer can); hold the result until then,
  // so that the frame that shows it only uploads it, if even that.
  virtual TexturePtr preloadPicture(const std::string& picture) { return texture(picture); }
  // The same picture for a node hidden at first (a button's pressed look): its
  // decoding waits behind that of every picture asked for to be shown, so
  // that a scene's first frame waits for none of these. Drawn before it is
  // decoded, it is decoded then, as any picture is.
  virtual TexturePtr pictureShownLater(const std::string& picture) { return texture(picture); }
  // A texture for rendered text; not cached (the label owns it).
  virtual TexturePtr textTexture(const TextImage& image) = 0;
  // How much of its stored size a picture keeps as texels (at most 1): a
  // screen that shows a picture smaller than it is stored needs no more texels
  // than it shows. Asked with the picture's name and stored size each time a
  // picture is asked for; a picture cached at another scale is made again for
  // those who ask from then on (those holding it keep theirs). A texture's
  // width() and height() stay the stored size whatever it keeps, so layout
  // does not change; only the detail does. Unset, every picture keeps all.
  using PictureScale = std::function<float(const std::string& picture, int width, int height)>;
  virtual void setPictureScale(PictureScale scale) { (void)scale; }
  // Pictures asked for whose pixels are not on the GPU yet (decoding off the
  // game thread, or waiting for their upload).
  virtual size_t picturesInPreparation() const { return 0; }
  // Drops cached pictures that no node uses any more (after a scene switch).
  virtual void releaseUnusedTextures() = 0;
  // Hands memory freed since back to the system where it can (after a scene
  // went, when its pictures and nodes are gone).
  virtual void returnFreedMemory() {}
  virtual size_t cachedTextureCount() const = 0;

  // The start of every frame, drawn or not: decoded pictures go up. True when
  // pixels of a picture arrived, which may change what the frame shows.
  virtual bool prepareFrame() { return false; }
  // A frame: viewport in pixels, the projection for world space, the clear colour.
  virtual void beginFrame(int viewportWidth, int viewportHeight, const Mat4& projection,
                          Color4B clear) = 0;
  // Triangles, three vertices each (no index buffer). Null texture = solid colour.
  virtual void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) = 0;
  // Stencil clipping, nestable: everything drawn between beginClipMask and
  // beginClipContent marks the clip area (not drawn to colour); everything up
  // to endClip is drawn only inside (or, inverted, outside) that area.
  virtual void beginClipMask() = 0;
  virtual void beginClipContent(bool inverted) = 0;
  virtual void endClip() = 0;
  virtual void endFrame() = 0;
  virtual RenderStats stats() const = 0;  // of the last complete frame
  // False when the frame just drawn shows exactly what the one before it did
  // (where the renderer can tell): there is nothing new to present.
  virtual bool lastFrameChanged() const { return true; }
  // The picture last presented is gone: the next frame is drawn whole.
  virtual void forgetLastFrame() {}
  // While on (a scene switch: its hold for pictures and its transition), the
  // frames change whole or not at all, so a renderer that keeps the last
  // frame's picture to put back lets it go and keeps none until it is off.
  virtual void setSwitchingScenes(bool on) { (void)on; }

  // The last frame's pixels (RGBA8, rows from the top); false when not available.
  virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    (void)rgba, (void)width, (void)height;
    return false;
  }
};

// The size of a picture from its file header, without decoding it (PNG, JPEG).
// Returns false when the file is missing or not a readable picture.
bool readPictureSize(const std::string& path, int& width, int& height);
// The same from the picture's bytes, read from the stream's start.
bool readPictureSize(std::istream& in, int& width, int& height);

}  // namespace eng
