#pragma once
// Draws its children only where its stencil node draws (through the stencil
// buffer); inverted draws them only where the stencil does not.
#include <memory>

#include "engine/core/Node.h"

namespace eng {

class ClippingNode : public Node {
 public:
  static std::shared_ptr<ClippingNode> create(NodePtr stencil);
  void setStencil(NodePtr stencil);
  Node* stencil() const { return stencil_.get(); }
  void setInverted(bool inverted) {
    if (inverted != inverted_) markDirty();
    inverted_ = inverted;
  }
  bool isInverted() const { return inverted_; }
  void visit(Renderer& renderer, const Mat4& parentToWorld) override;
  void onEnter() override;
  void onExit() override;
  std::string typeName() const override { return "ClippingNode"; }

 private:
  NodePtr stencil_;
  bool inverted_ = false;
};

}  // namespace eng
