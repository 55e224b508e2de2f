/*
 * Builds the ring-count panel and keeps the stored count, the two buttons and the preview in step.
 * open puts the panel on the caller's layer; a press of minus or plus then reads the count from
 * the settings store, asks the Hanoi rules for the next one, saves it and moves the preview to its
 * picture. The class has no count of its own. It holds the panel's parts weakly and tests them
 * before use, so a press handled after the panel has gone changes only the stored count.
 */
#include "game/scenes/menu/RingCountChooser.h"

#include "engine/core/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/hanoi/HanoiRules.h"
#include "game/ui/SceneKit.h"

using game::SceneId;
namespace ui = game::ui;
namespace hanoi = game::hanoi;
namespace settingKeys = game::settingKeys;

namespace {

constexpr int kMenuTag = 66;
constexpr int kMinusTag = 3;
constexpr int kPreviewTag = 7;
constexpr int kPlusTag = 8;
constexpr float kPreviewSide = 512;
constexpr uint8_t kPlayOpacity = 140;

// The preview of n rings: picture n - 3, left to right, top row first.
eng::Rect previewRect(int rings) {
  // Pictures run three to a row: 7 rings give i = 4, so column 1 of row 1, the rectangle that
  // starts at 512, 512.
  const int i = rings - hanoi::kMinRings;
  return {static_cast<float>(i % 3) * kPreviewSide, static_cast<float>(i / 3) * kPreviewSide,
          kPreviewSide, kPreviewSide};
}

int storedRings() {
  return eng::settings().getInt(settingKeys::kRingsOfHanoi, settingKeys::kDefaultRingsOfHanoi);
}

void storeRings(int rings) {
  eng::settings().setInt(settingKeys::kRingsOfHanoi, rings);
  eng::settings().flush();
}

}  // namespace

void RingCountChooser::open(eng::Node* layer, eng::Menu* sceneMenu, float visibleHeight,
                            std::function<void(eng::Node*)> onClose) {
  // A panel that is already there is only shown again: the new onClose and visibleHeight are
  // ignored, and no second panel gets the same tag.
  if (eng::Node* open = layer->getChildByTag(kTag)) {
    open->setVisible(true);
    return;
  }
  ui::Popup popup = ui::Popup::create(ui::Dialog::RingCount);
  const float w = popup.size().width, h = popup.size().height;

  // A count outside 3..8 (an edited settings file) is put right and kept.
  const int stored = storedRings();
  const int n = hanoi::clampRings(stored);
  if (n != stored) eng::settings().setInt(settingKeys::kRingsOfHanoi, n);
  eng::settings().flush();

  // The minus and plus callbacks hold this, so the chooser has to outlive its panel; play needs no
  // object.
  auto minus =
      eng::MenuItemImage::create("minusButton.png", "minusButtonSel.png", "minusButtonDis.png",
                                 [this](eng::Node*) { minusRings(); });
  minus->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToWidth(minus.get(), h / 6);
  minus->setPosition(w / 5, h / 2);
  minus->setTag(kMinusTag);
  minus->setEnabled(n > hanoi::kMinRings);

  auto plus =
      eng::MenuItemImage::create("flipCardButton.png", "flipCardButtonSel.png",
                                 "flipCardButtonDis.png", [this](eng::Node*) { plusRings(); });
  plus->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToWidth(plus.get(), h / 6);
  plus->setPosition(w * 4 / 5, h / 2);
  plus->setTag(kPlusTag);
  // Plus stays open up to 7, since one more press from there gives the last count, 8.
  plus->setEnabled(n <= 7);

  auto preview = eng::Sprite::create(kPreviews, previewRect(n));
  ui::scaleToHeight(preview.get(), h / 2);
  preview->setPosition(w / 2, h / 2);
  popup.panel()->addChild(preview, 1, kPreviewTag);

  auto close = ui::textItem(LocalizedString("close", "close"), visibleHeight / 18,
                            [onClose](eng::Node* sender) {
                              if (onClose) onClose(sender);
                            });
  close->setPosition(w * 4 / 5, h / 5);

  auto play = eng::MenuItemImage::create("play1.png", "play1Sel.png",
                                         [](eng::Node*) { RingCountChooser::play(); });
  play->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToHeight(play.get(), h / 3);
  play->setOpacity(kPlayOpacity);
  play->setPosition(preview->getPosition());

  popup.addItem(close);
  popup.addItem(plus);
  popup.addItem(minus);
  popup.addItem(play);
  popup.menu()->setTag(kMenuTag);
  popup.menu()->setFirstFocus({play});
  popup.menu()->setLocalZOrder(2);

  // Weak references, taken while the local pointers still hold the nodes; afterwards the popup's
  // tree has to keep them alive.
  panel_ = popup.container()->self();
  minusButton_ = minus;
  plusButton_ = plus;
  preview_ = preview;
  popup.show(layer, sceneMenu, SceneId::MainMenu, kTag);
}

void RingCountChooser::showPreview(int rings) {
  if (eng::Sprite* sprite = preview()) sprite->setTextureRect(previewRect(rings));
}

void RingCountChooser::minusRings() {
  const int c = storedRings();
  const int next = hanoi::ringsAfterMinus(c);
  // From 4 the press arrives at 3, so minus is shut with this press; the next plus opens it again.
  if (c <= 4) {
    if (eng::MenuItemImage* minus = minusButton()) minus->setEnabled(false);
  }
  storeRings(next);
  if (eng::MenuItemImage* plus = plusButton()) plus->setEnabled(true);
  showPreview(next);
}

void RingCountChooser::plusRings() {
  const int c = storedRings();
  const int next = hanoi::ringsAfterPlus(c);
  // Tested on the new count, so the press from 7 to 8 is the one that shuts plus.
  if (next == hanoi::kMaxRings) {
    if (eng::MenuItemImage* plus = plusButton()) plus->setEnabled(false);
  }
  storeRings(next);
  if (eng::MenuItemImage* minus = minusButton()) minus->setEnabled(true);
  showPreview(next);
}

void RingCountChooser::play() {
  ui::switchScene(SceneId::MainMenu, SceneId::Hanoi);
}
