// The main menu's ring-count chooser: before a Tower of Hanoi game the player
// picks 3 to 8 rings with a minus and a plus button; a preview shows the board
// for the count and the play button over it opens the puzzle. The count is
// kept in "ringsOfHanoi", so the chooser reopens with the last one.
#include "engine/core/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/hanoi/HanoiRules.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/SceneKit.h"

using game::SceneId;
namespace ui = game::ui;
namespace hanoi = game::hanoi;
namespace keys = game::keys;

namespace {

// The chooser's tag, looked up when towerOfHanoiSelect runs again, so the popup can be found
// without building a second one.
constexpr int kChooserTag = 777;
constexpr int kMenuTag = 66;
constexpr int kMinusTag = 3;
constexpr int kPreviewTag = 7;
constexpr int kPlusTag = 8;
constexpr float kPreviewSide = 512;
constexpr uint8_t kPlayOpacity = 140;

// The preview of n rings: picture n - 3, left to right, top row first.
eng::Rect previewRect(int rings) {
  // Integer remainder and quotient give column and row on a sheet three pictures wide: 7 rings
  // give i = 4, so column 1 and row 1, the square starting at (512, 512).
  const int i = rings - hanoi::kMinRings;
  return {static_cast<float>(i % 3) * kPreviewSide, static_cast<float>(i / 3) * kPreviewSide,
          kPreviewSide, kPreviewSide};
}

int storedRings() {
  return eng::settings().getInt(keys::kRingsOfHanoi, keys::kDefaultRingsOfHanoi);
}

// The buttons keep no count of their own; each press reads the setting again. The new count must
// therefore be written here on every press, or the next press would start from the old one.
void storeRings(int rings) {
  eng::settings().setInt(keys::kRingsOfHanoi, rings);
  eng::settings().flush();
}

}  // namespace

void HelloWorld::towerOfHanoiSelect() {
  // A chooser that is still among the children is only made visible again, with its buttons and
  // preview as the last press left them.
  if (eng::Node* open = getChildByTag(kChooserTag)) {
    open->setVisible(true);
    return;
  }
  ui::Popup popup = ui::Popup::create();
  const float w = popup.size().width, h = popup.size().height;

  // A count outside 3..8 (an edited settings file) is put right and kept.
  const int stored = storedRings();
  const int n = hanoi::clampRings(stored);
  if (n != stored) eng::settings().setInt(keys::kRingsOfHanoi, n);
  eng::settings().flush();

  auto minus =
      eng::MenuItemImage::create("minusButton.png", "minusButtonSel.png", "minusButtonDis.png",
                                 [this](eng::Node* sender) { minusRings(sender); });
  minus->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToWidth(minus.get(), h / 6);
  minus->setPosition(w / 5, h / 2);
  minus->setTag(kMinusTag);
  // Each button starts disabled at its own end of the range: with 3 rings minus is off, with 8
  // rings plus is off, and from 4 to 7 both work.
  minus->setEnabled(n > hanoi::kMinRings);

  auto plus = eng::MenuItemImage::create("flipCardButton.png", "flipCardButtonSel.png",
                                         "flipCardButtonDis.png",
                                         [this](eng::Node* sender) { plusRings(sender); });
  plus->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToWidth(plus.get(), h / 6);
  plus->setPosition(w * 4 / 5, h / 2);
  plus->setTag(kPlusTag);
  plus->setEnabled(n <= 7);

  auto preview = eng::Sprite::create(kRingPreviews, previewRect(n));
  ui::scaleToHeight(preview.get(), h / 2);
  preview->setPosition(w / 2, h / 2);
  popup.panel()->addChild(preview, 1, kPreviewTag);

  auto close = ui::textItem(LocalizedString("close", "close"), visibleSize.height / 18,
                            [this](eng::Node* sender) { closeLayer(sender); });
  close->setPosition(w * 4 / 5, h / 5);

  auto play = eng::MenuItemImage::create("play1.png", "play1Sel.png",
                                         [this](eng::Node* sender) { enterTowerOfHanoi(sender); });
  play->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToHeight(play.get(), h / 3);
  play->setOpacity(kPlayOpacity);
  // The play button shares the preview's centre and is partly transparent, so the board stays
  // visible behind it.
  play->setPosition(preview->getPosition());

  popup.addItem(close);
  popup.addItem(plus);
  popup.addItem(minus);
  popup.addItem(play);
  popup.menu()->setTag(kMenuTag);
  // Higher than the preview's order of 1, because the play button lies on top of the preview.
  popup.menu()->setLocalZOrder(2);

  // The popup object is local to this method, so the later press handlers reach the buttons and
  // the preview through these members.
  ringsLayer_ = popup.container()->self();
  minusButton_ = minus;
  plusButton_ = plus;
  ringsPreview_ = preview;
  popup.show(this, menu_.get(), SceneId::MainMenu, kChooserTag);
}

void HelloWorld::showRingsPreview(int rings) {
  // Only the visible part of the sheet changes. All the rectangles are the same size, so the scale
  // and position set when the chooser was built still fit.
  if (eng::Sprite* preview = ringsPreview()) preview->setTextureRect(previewRect(rings));
}

void HelloWorld::minusRings(eng::Node*) {
  const int c = storedRings();
  const int next = hanoi::ringsAfterMinus(c);
  // This tests the count before the step: a press at 4 moves down to the lowest count, 3, so minus
  // is switched off. Plus is switched on without a test, since there is room above after a step
  // down.
  if (c <= 4) {
    if (eng::MenuItemImage* minus = minusButton()) minus->setEnabled(false);
  }
  storeRings(next);
  if (eng::MenuItemImage* plus = plusButton()) plus->setEnabled(true);
  showRingsPreview(next);
}

void HelloWorld::plusRings(eng::Node*) {
  const int c = storedRings();
  const int next = hanoi::ringsAfterPlus(c);
  // Here the count after the step is tested: going from 7 to 8 reaches the top and switches plus
  // off. Minus is switched on again in either case, which matters after a step up from 3.
  if (next == hanoi::kMaxRings) {
    if (eng::MenuItemImage* plus = plusButton()) plus->setEnabled(false);
  }
  storeRings(next);
  if (eng::MenuItemImage* minus = minusButton()) minus->setEnabled(true);
  showRingsPreview(next);
}

void HelloWorld::enterTowerOfHanoi(eng::Node*) {
  // The scene switch carries no count; it has already been stored, either by a press or when the
  // chooser was built.
  ui::switchScene(SceneId::MainMenu, SceneId::Hanoi);
}
