#pragma once
// The per-frame schedule: the running nodes that have actions or a per-frame
// update. The director steps it once a frame, actions first, then updates, in
// the order the nodes joined. Internal to the engine.
#include <cstddef>
#include <vector>

namespace eng {
class Node;
}

namespace eng::detail {

class Scheduler {
 public:
  static Scheduler& instance();
  void add(Node* node);
  void remove(Node* node);
  // Steps the nodes that hang under `root` (the scene being played); nodes of a
  // scene that is leaving are skipped.
  void step(float dt, const Node* root);
  void clear();
  size_t size() const { return live_; }

 private:
  void compact();
  std::vector<Node*> nodes_;
  size_t live_ = 0;
};

}  // namespace eng::detail
