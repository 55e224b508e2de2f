/*
 * Turns draw calls into counts: between beginFrame and endFrame, triangles and clip changes update
 * one running tally and its batch state. endFrame then publishes the tally for stats(). Textures
 * carry only a name and a size, and pictures are shared by name through a cache.
 */
#include "engine/render/NullRenderer.h"

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
class NullTexture : public Texture {
 public:
  NullTexture(std::string name, int w, int h, bool placeholder)
      : Texture(std::move(name), w, h, placeholder) {}
};
}  // namespace

TexturePtr NullRenderer::texture(const std::string& picture) {
  if (auto it = cache_.find(picture); it != cache_.end()) return it->second;
  int w = 0, h = 0;
  TexturePtr t;
  if (!picture.empty() && readPictureSize(assetPath(picture).string(), w, h)) {
    t = std::make_shared<NullTexture>(picture, w, h, false);
  } else {
    logOnce("renderer", "picture:" + picture, "missing picture: " + picture);
    t = std::make_shared<NullTexture>(picture, kPlaceholderSize, kPlaceholderSize, true);
  }
  // Placeholders are cached too, so a missing file is not read again until its entry is released.
  cache_.emplace(picture, t);
  return t;
}

TexturePtr NullRenderer::textTexture(const TextImage& image) {
  return std::make_shared<NullTexture>("", image.width, image.height, false);
}

void NullRenderer::releaseUnusedTextures() {
  // A count of 1 means only the cache still holds the texture.
  std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void NullRenderer::beginFrame(int, int, const Mat4&, Color4B) {
  current_ = {};
  batchOpen_ = false;
  batchTexture_ = nullptr;
  clipDepth_ = 0;
}

void NullRenderer::drawTriangles(const Texture* texture, const Vertex*, size_t count) {
  if (count < 3) return;
  if (!batchOpen_ || texture != batchTexture_) {
    ++current_.drawCalls;
    // A clip change keeps batchTexture_, so drawing A, clipping, then drawing A again counts two
    // draw calls but one bind.
    if (texture && texture != batchTexture_) ++current_.textureBinds;
    batchTexture_ = texture;
    batchOpen_ = true;
  }
  // Leftover vertices are dropped: 7 count as 2 triangles.
  current_.triangles += static_cast<int>(count / 3);
}

// Every change of the clip state closes the batch.
void NullRenderer::beginClipMask() {
  ++clipDepth_;
  batchOpen_ = false;
}

void NullRenderer::beginClipContent(bool) {
  batchOpen_ = false;
}

void NullRenderer::endClip() {
  // An unmatched call leaves the depth at 0.
  if (clipDepth_ > 0) --clipDepth_;
  batchOpen_ = false;
}

void NullRenderer::endFrame() {
  last_ = current_;
}

}  // namespace eng
