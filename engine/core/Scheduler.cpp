#include "engine/core/Scheduler.h"

#include <memory>

#include "engine/core/Node.h"

namespace eng::detail {

Scheduler& Scheduler::instance() {
  // Never destroyed: nodes still alive at exit may leave it late.
  static Scheduler* scheduler = new Scheduler;
  return *scheduler;
}

void Scheduler::add(Node* node) {
  if (node->scheduleSlot_ >= 0) return;
  node->scheduleSlot_ = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
  ++live_;
}

void Scheduler::remove(Node* node) {
  const int slot = node->scheduleSlot_;
  if (slot < 0) return;
  nodes_[static_cast<size_t>(slot)] = nullptr;
  node->scheduleSlot_ = -1;
  --live_;
}

void Scheduler::step(float dt, const Node* root) {
  if (live_ == 0) return;
  // Nodes that join while we step wait for the next frame; nodes that leave
  // are kept alive by the snapshot until the step is over.
  std::vector<NodePtr> snapshot;
  snapshot.reserve(live_);
  for (Node* n : nodes_) {
    if (!n) continue;
    const Node* top = n;
    while (top->getParent()) top = top->getParent();
    if (top != root) continue;
    if (NodePtr p = n->weak_from_this().lock()) snapshot.push_back(std::move(p));
  }
  for (const NodePtr& n : snapshot) {
    if (n->isRunning()) n->stepActions(dt);
  }
  for (const NodePtr& n : snapshot) {
    if (n->isRunning() && n->isUpdateScheduled()) n->update(dt);
  }
  compact();
}

void Scheduler::clear() {
  for (Node* n : nodes_) {
    if (n) n->scheduleSlot_ = -1;
  }
  nodes_.clear();
  live_ = 0;
}

void Scheduler::compact() {
  if (nodes_.size() < 64 || live_ * 2 > nodes_.size()) return;
  size_t out = 0;
  for (Node* n : nodes_) {
    if (!n) continue;
    n->scheduleSlot_ = static_cast<int>(out);
    nodes_[out++] = n;
  }
  nodes_.resize(out);
}

}  // namespace eng::detail
