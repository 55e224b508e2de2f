/*
 * Draws a subtree through a mask made by another node. The stencil is held apart from the
 * children, so enter and exit are passed to it by hand, and visit draws it first, then the
 * content.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace eng {

std::shared_ptr<ClippingNode> ClippingNode::create(NodePtr stencil) {
  auto c = std::make_shared<ClippingNode>();
  c->setStencil(std::move(stencil));
  return c;
}

void ClippingNode::setStencil(NodePtr stencil) {
  // The old stencil leaves before its pointer is replaced, otherwise it would never get the exit
  // matching its enter.
  if (stencil_ && isRunning()) stencil_->onExit();
  stencil_ = std::move(stencil);
  if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::visit(Renderer& renderer, const Mat4& parentToWorld) {
  if (!isVisible()) return;
  if (!stencil_) {
    Node::visit(renderer, parentToWorld);
    return;
  }
  const Mat4 world = parentToWorld * nodeToParentTransform();
  // The stencil marks the area, in this node's space; the content follows.
  renderer.beginClipMask();
  stencil_->visit(renderer, world);
  renderer.beginClipContent(inverted_);
  sortChildrenIfNeeded();
  size_t i = 0;
  // Children with negative order go behind the node's own drawing, which relies on the sort above.
  for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) {
    children_[i]->visit(renderer, world);
  }
  draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
  renderer.endClip();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}

}  // namespace eng
