#pragma once
// One of the six computer bidders at the sides of the auction screen: a picture
// with its last bid written on it, its private maximum for the storage on the
// block and whether it holds the last bid. Bidder n stands at the left edge
// when n is odd, at the right edge when even; it is either retracted (a third
// of it showing) or shown (wholly on screen).
#include <memory>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

class Opponent : public eng::Sprite {
 public:
  // Bidder n from "opponent_%i.png"; null when the picture cannot be loaded.
  static std::shared_ptr<Opponent> create(int n);
  void initOptions(int n);

  void setLabelText(int price);  // "%i$"
  void setWinning(bool winning) { winning_ = winning; }
  bool getWinning() const { return winning_; }
  int getMaxBit() const { return maxBit_; }
  bool isLeft() const { return left_; }
  int number() const { return number_; }
  // Draws a new maximum for a storage of visible value v.
  void setMaxBit(int v);
  void setMaximumForTest(int m) { maxBit_ = m; }

  // Centre x when retracted or shown on a screen `visibleWidth` wide.
  float retractedX(float visibleWidth) const;
  float shownX(float visibleWidth) const;
  // Stops its movements and slides to the target in 0.2 s, keeping its y.
  void show();
  void retract();
  // Whether it already stands at (or beyond) the target.
  bool standsShown() const;
  bool standsRetracted() const;

  eng::Label* bidLabel() const { return label_.get(); }
  std::string typeName() const override { return "Opponent"; }

 private:
  void slideTo(float x);
  std::shared_ptr<eng::Label> label_;
  bool winning_ = false;
  int maxBit_ = 0;
  bool left_ = true;
  int number_ = 0;
};
using OpponentPtr = std::shared_ptr<Opponent>;
