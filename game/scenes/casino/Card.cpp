#include "game/scenes/casino/Card.h"

#include "game/scenes/casino/BlackJack.h"

namespace blackjack {

std::shared_ptr<Card> Card::create(const std::string& face, int code) {
  auto card = std::make_shared<Card>();
  auto back = eng::Sprite::create(kBackPicture);
  // Faces and back are drawn to one size; the face is read when it first shows.
  card->picture_ = face;
  card->setContentSize(back->getContentSize());
  back->setPosition(back->getContentSize().width / 2, back->getContentSize().height / 2);
  card->back_ = back.get();
  card->addChild(back, 0, kBackTag);
  card->setTag(code);
  return card;
}

bool Card::isFaceUp() const {
  return !back_->isVisible();
}

void Card::showFace() {
  if (!faceRead_) {
    faceRead_ = true;
    setPicture(picture_);
  }
  back_->setVisible(false);
}

void Card::showBack() {
  back_->setVisible(true);
}

void Card::draw(eng::Renderer& renderer, const eng::Mat4& nodeToWorld) {
  if (isFaceUp()) eng::Sprite::draw(renderer, nodeToWorld);
}

}  // namespace blackjack
