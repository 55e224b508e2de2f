#pragma once
// A row of rating stars drawn as shapes: the earned ones gold, the rest grey.
// Used by the Tower of Hanoi's finish and the career record.
#include <memory>

#include "engine/core/Node.h"

namespace game::ui {

class StarRow : public eng::Node {
 public:
  // `earned` of `total` stars, each `size` high, side by side a little apart;
  // the node's content is the whole row, anchored at its middle.
  static std::shared_ptr<StarRow> create(int earned, int total, float size);
  int earned() const { return earned_; }
  // The fill of an earned star and of one still to earn.
  static constexpr eng::Color4F kGold{1.0f, 0.8f, 0.15f, 1.0f};
  static constexpr eng::Color4F kGrey{0.55f, 0.55f, 0.58f, 1.0f};
  int total() const { return total_; }
  std::string typeName() const override { return "StarRow"; }

 private:
  int earned_ = 0;
  int total_ = 0;
};

}  // namespace game::ui
