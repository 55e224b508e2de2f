#pragma once
// The renderer of headless runs (tests, benchmarks): draws nothing, but knows
// every picture's real pixel size from its file header and counts draw calls and
// triangles with the same batching rule as the GL renderer.
#include <string>
#include <unordered_map>

#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {
 public:
  // The size given to a picture that cannot be read.
  static constexpr int kPlaceholderSize = 64;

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
  RenderStats stats() const override { return last_; }

  // How deep the clipping is nested right now (tests).
  int clipDepth() const { return clipDepth_; }

 private:
  std::unordered_map<std::string, TexturePtr> cache_;
  RenderStats current_, last_;
  const Texture* batchTexture_ = nullptr;
  bool batchOpen_ = false;
  int clipDepth_ = 0;
};

}  // namespace eng
