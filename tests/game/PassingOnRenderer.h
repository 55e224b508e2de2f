// The GL renderer behind a renderer of the test's own, which passes every
// call on; a test overrides only the calls it watches or holds back.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/GlRenderer.h"

namespace game::testing {

// An override that still wants the call to happen calls this class's version, because gl_ is
// private to it. Calls the GL renderer makes on itself do not come back through an override, as
// gl_ is a separate object.
class PassingOnRenderer : public eng::Renderer {
 public:
  PassingOnRenderer() : gl_(std::make_unique<eng::GlRenderer>()) {}

  eng::TexturePtr texture(const std::string& picture) override { return gl_->texture(picture); }
  eng::TexturePtr preloadPicture(const std::string& picture) override {
    return gl_->preloadPicture(picture);
  }
  eng::TexturePtr pictureShownLater(const std::string& picture) override {
    return gl_->pictureShownLater(picture);
  }
  eng::TexturePtr textTexture(const eng::TextImage& image) override {
    return gl_->textTexture(image);
  }
  // Taken by value, so it can be moved on without another copy.
  void setPictureScale(PictureScale scale) override { gl_->setPictureScale(std::move(scale)); }
  size_t picturesInPreparation() const override { return gl_->picturesInPreparation(); }
  void releaseUnusedTextures() override { gl_->releaseUnusedTextures(); }
  void returnFreedMemory() override { gl_->returnFreedMemory(); }
  size_t cachedTextureCount() const override { return gl_->cachedTextureCount(); }
  bool prepareFrame() override { return gl_->prepareFrame(); }
  void beginFrame(int width, int height, const eng::Mat4& projection, eng::Color4B clear) override {
    gl_->beginFrame(width, height, projection, clear);
  }
  // The vertices go on as a bare pointer and a count, so an override must not assume they outlive
  // the call.
  void drawTriangles(const eng::Texture* texture, const eng::Vertex* vertices,
                     size_t count) override {
    gl_->drawTriangles(texture, vertices, count);
  }
  void beginClipMask() override { gl_->beginClipMask(); }
  void beginClipContent(bool inverted) override { gl_->beginClipContent(inverted); }
  void endClip() override { gl_->endClip(); }
  void endFrame() override { gl_->endFrame(); }
  eng::RenderStats stats() const override { return gl_->stats(); }
  bool lastFrameChanged() const override { return gl_->lastFrameChanged(); }
  void forgetLastFrame() override { gl_->forgetLastFrame(); }
  // gl_ fills the caller's own vector and sizes; an override that skips this call has to set them
  // itself.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    return gl_->readPixels(rgba, width, height);
  }

 private:
  // Held, not inherited from: casting this renderer to eng::GlRenderer, as CheckedSession does
  // with the director's, would be invalid.
  std::unique_ptr<eng::GlRenderer> gl_;
};

}  // namespace game::testing
