#pragma once
// A playing card on the table: its face picture with the card back as a child
// (tag 33) centred on it. While the back shows it covers the face exactly, so
// the face is neither drawn nor even read until the card first turns up: a
// deck of 52 face-down cards costs one picture and draws as one batch.
#include <memory>
#include <string>

#include "engine/nodes/Sprite.h"

namespace blackjack {

class Card : public eng::Sprite {
 public:
  // A face-down card of rank `code` (its tag) showing `face` once turned.
  static std::shared_ptr<Card> create(const std::string& face, int code);
  bool isFaceUp() const;
  void showFace();  // hides the back; reads the face picture the first time
  void showBack();
  void draw(eng::Renderer& renderer, const eng::Mat4& nodeToWorld) override;
  std::string typeName() const override { return "Card"; }

 private:
  eng::Sprite* back_ = nullptr;
  bool faceRead_ = false;
};

}  // namespace blackjack
