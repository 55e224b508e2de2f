#pragma once
// Scenes and layers. A Scene is the root of what is on screen; its content size
// is the visible size. Layers are full-screen nodes: plain, single-colour, or a
// two-colour vertical gradient.
#include <memory>

#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
 public:
  static std::shared_ptr<Scene> create();
  Scene();
  std::string typeName() const override { return "Scene"; }
  // The visible area (design units) this scene was built for; it stays on
  // screen whole when the window changes shape. Creating a scene takes the
  // window's current shape, so a factory creates the scene before what it
  // holds.
  Rect layoutArea() const { return layoutArea_; }

 private:
  Rect layoutArea_;
};
using ScenePtr = std::shared_ptr<Scene>;

// A full-screen node (content size = visible size, anchor at its bottom-left).
class Layer : public Node {
 public:
  static std::shared_ptr<Layer> create();
  Layer();
  std::string typeName() const override { return "Layer"; }
};

// A full-screen rectangle of one colour: the node's colour and opacity. The
// opacity fades the children too; the colour does not tint them.
class LayerColor : public Layer {
 public:
  static std::shared_ptr<LayerColor> create(Color4B color);
  static std::shared_ptr<LayerColor> create(Color4B color, Size size);
  explicit LayerColor(Color4B color = {0, 0, 0, 0});
  void setFillColor(Color4B color);  // sets the node's colour and opacity
  void draw(Renderer& renderer, const Mat4& nodeToWorld) override;
  std::string typeName() const override { return "LayerColor"; }
};

// A rectangle shaded from `start` at the top to `end` at the bottom.
class LayerGradient : public Layer {
 public:
  static std::shared_ptr<LayerGradient> create(Color4B start, Color4B end);
  LayerGradient(Color4B start = {0, 0, 0, 255}, Color4B end = {0, 0, 0, 255});
  void setStartColor(Color4B c) {
    if (!(c == start_)) markDirty();
    start_ = c;
  }
  void setEndColor(Color4B c) {
    if (!(c == end_)) markDirty();
    end_ = c;
  }
  Color4B startColor() const { return start_; }
  Color4B endColor() const { return end_; }
  void draw(Renderer& renderer, const Mat4& nodeToWorld) override;
  std::string typeName() const override { return "LayerGradient"; }

 private:
  Color4B start_, end_;
};

}  // namespace eng
