/*
 * Plays back the storages won in the auction, one entry at a time, and pays their worth into the
 * wallet. setupBags turns the saved record into entries_, filled in reverse so that the back is
 * the next to show. A tap on next runs goNextItem, which picks a bring method by the kind of
 * entry; that method shows the entry and pops it. When bringItem meets another storage it shuts
 * the gate instead and leaves the entry for openGates, which ends in goNextItem again. Once
 * entries_ is empty, showTotals sets cost against value and offers "close".
 */
#include "game/scenes/reveal/ItemsScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/content/Pictures.h"
#include "game/economy/Career.h"
#include "game/economy/Countdown.h"
#include "game/economy/Dollars.h"
#include "game/economy/Sound.h"
#include "game/economy/Tiers.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostServices.h"
#include "game/scenes/reveal/LinePlace.h"
#include "game/ui/Plate.h"
#include "game/ui/SceneKit.h"
#include "game/ui/TopBar.h"
#include "game/ui/WalletView.h"

using game::SceneId;
namespace ui = game::ui;
namespace settingKeys = game::settingKeys;

// The two totals run over all the storages of one reveal, while currentCost and currentValue
// belong to the storage on show and are set afresh each time the gate opens.
int totalCost = 0;
int totalValue = 0;
int currentCost = 0;
int currentValue = 0;
int currentStorage = 0;
// The tags of the entry's picture and of its box. currentBag1 also tells bringItem whether the
// right box is already standing there.
int currentItem1 = 10;
int currentBag1 = ItemsScene::kNoBag;

namespace {

constexpr eng::Color3B kGain{0, 170, 0};
constexpr eng::Color3B kLoss{255, 0, 0};
constexpr float kEntrySeconds = 0.6f;  // an entry or box slides in; the menu locks as long
// Shorter than kEntrySeconds, so the old picture has left before the menu unlocks.
constexpr float kOutSeconds = 0.5f;    // the previous one slides out
constexpr int kLabelZ = 3;
constexpr float kEntryHalf = 0.205f;  // half the side of a small item's panel, in screen heights
// The gate covers everything of the scene but its dialogs (5), so "exit" and the
// wallet can still be seen and answered while a storage is shut.
constexpr int kGateZ = 4;

std::string number(const char* pattern, int n) {
  // The longest pattern used here is the one for specials: with an 11-character number it makes 28
  // characters and the terminator, which fits in 32.
  char text[32];
  std::snprintf(text, sizeof text, pattern, n);
  return text;
}

}  // namespace

eng::ScenePtr ItemsScene::createScene() {
  return ui::makeScene<ItemsScene>(SceneId::Reveal);
}

ItemsScene::ItemsScene()
    : eng::LayerGradient({226, 227, 230, 255}, {165, 145, 122, 255}),
      wallet_(SceneId::Reveal, game::economy::walletCopies(SceneId::Reveal)) {}

ItemsScene::~ItemsScene() = default;

// Runs fn once after a pause. The timer is an action of the scene, not of a picture, so the
// stopAllActions in sendOut and on the gate leaves it running.
void ItemsScene::after(float seconds, std::function<void()> fn) {
  runAction(eng::sequence({eng::delay(seconds), eng::callFunc(std::move(fn))}));
}

bool ItemsScene::init() {
  setKeyReleasedHandler([this](int key) { onKeyReleased(key); });
  adsHelper::showInterstitial();
  wallet_.start();

  visible_ = eng::Director::instance().visibleSize();
  setContentSize(visible_);
  const float W = visible_.width, H = visible_.height;

  // The menu: wallet, money, close, next.
  menu_ = eng::Menu::create();
  const ui::WalletBar bar =
      ui::makeWalletBar(wallet_, {0, 0}, H, eng::colors::black,
                        [this](eng::Node* sender) { describeWalletCallback(sender); });
  auto walletButton = bar.icon;
  walletButton_ = walletButton;
  auto moneyLabel = bar.balance;
  moneyLabel_ = moneyLabel;
  close_ = ui::textItem(LocalizedString("close", "close"), H / 18,
                        [this](eng::Node* sender) { goBack(sender); });
  close_->setPosition(W - 1.5f * ui::displayedWidth(close_.get()), H / 4);
  auto next = eng::MenuItemImage::create("next_btn.png", "next_btn_sel.png", [this](eng::Node*) {
    // The gate's own opening brings the first entry of a storage.
    if (!gateBusy_) goNextItem(nullptr);
  });
  next->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToHeight(next.get(), H / 3);
  // Centred one of its own widths from the right edge, so half a width stays free beside it. The
  // width is right only after the scaling above, and fitDescriptions later takes the button's left
  // edge as the limit for its texts.
  next->setPosition(W - ui::displayedWidth(next.get()), H / 2);
  next->setOpacity(150);
  next_ = next;
  menu_->addItem(moneyLabel);
  menu_->addItem(close_);
  menu_->addItem(next_);
  menu_->addItem(walletButton);
  menu_->setFirstFocus({next_, close_});  // the keys go through the storages
  addChild(menu_, 2);
  ui::showBalance(wallet_, moneyLabel.get(), walletButton.get());

  // The five labels, hidden.
  description_ = eng::Label::createWithSystemFont(
      LocalizedString("no_bags_won", "sorry,\nyou haven't won any storage"), "arial", 88);
  description_->setColor(eng::colors::black);
  description_->setPosition(3 * W / 4, 3 * H / 4);
  subDescription_ = eng::Label::createWithSystemFont("", "arial", 78);
  subDescription_->setColor({115, 115, 115});
  subDescription_->setPosition(3 * W / 4, H / 2);
  itemValue_ = eng::Label::createWithTTF("0$", "fonts/Marker Felt.ttf", 88);
  itemValue_->setPosition(3 * W / 4, H / 4);
  ui::fitText(itemValue_.get(), 0.2f * H, 0.2f * W, 0.2f * W);
  cost_ = eng::Label::createWithTTF("0$", "fonts/Marker Felt.ttf", 88);
  cost_->setColor(eng::colors::blue);
  ui::scaleToHeight(cost_.get(), H / 16);
  cost_->setPosition(W / 4 - H / 8, H / 4);
  storageValue_ = eng::Label::createWithTTF("0$", "fonts/Marker Felt.ttf", 88);
  storageValue_->setColor(kLoss);
  ui::scaleToHeight(storageValue_.get(), H / 16);
  storageValue_->setPosition(W / 4 + H / 8, H / 4);
  for (auto& label : {description_, subDescription_, itemValue_, cost_, storageValue_}) {
    label->setAnchorPoint({0.5f, 0.5f});
    label->setVisible(false);
    addChild(label, kLabelZ);
  }
  // The coloured and grey texts stand on plates: no colour of theirs reads on
  // every part of the background and the pictures.
  // "close" stands at the height of the lowest of them, close beside the large
  // totals: neither plate reaches over the other's text.
  ui::Plate* closePlate = ui::Plate::of(close_.get());
  for (eng::Label* label : {subDescription_.get(), itemValue_.get(), cost_.get(), storageValue_.get()}) {
    ui::Plate::behind(label)->keepClearOf(close_.get());
    if (closePlate) closePlate->keepClearOf(label);
  }
  fitDescriptions();

  for (const char* file : {"audio/coin.wav", "audio/coin2.wav", "audio/chorus.wav",
                           "audio/gate_open.wav", "audio/gate_close.wav"})
    eng::audio().preloadEffect(file);

  // These variables outlive the scene, so without the reset a second reveal would add to the
  // totals of the first. It has to come before setupBags, which already adds the prices to
  // totalCost.
  totalCost = 0;
  totalValue = 0;
  currentValue = 0;
  currentBag1 = kNoBag;
  currentItem1 = 10;
  setupBags();

  if (!entries_.empty()) {
    // The back entry is the first to be shown. Taking its storage here keeps bringItem from seeing
    // a change of storage, and shutting the gate, on the very first item.
    currentStorage = entries_.back()->getStorage();
    close_->setVisible(false);
    next_->setVisible(true);
    gate_ = eng::Sprite::create("gate.png");
    const eng::Size g = gate_->getContentSize();
    // Each axis gets its own scale so that the gate covers the whole screen whatever its shape;
    // the number on it has to allow for that below.
    if (g.width > 0 && g.height > 0) gate_->setScale(W / g.width, H / g.height);
    // Standing on its bottom edge at height 0, the gate is fully above the screen once openGates
    // has moved it up by one screen height.
    gate_->setAnchorPoint({0.5f, 0.0f});
    gate_->setPosition(W / 2, 0);
    gateLabel_ =
        eng::Label::createWithTTF(number("#%i", currentStorage), "fonts/Marker Felt.ttf", 99);
    gateLabel_->setColor(eng::colors::black);
    gateLabel_->setAnchorPoint({0.5f, 0.5f});
    // A quarter of the gate's height on screen, undistorted by the gate's own scale.
    if (gateLabel_->getContentSize().height > 0 && gate_->getScaleX() > 0) {
      // The label inherits the gate's scale. For a 1000 x 500 gate on a 1600 x 900 screen that is
      // 1.6 across and 1.8 up; a label 100 high gets sy = 1.25 and sx = 1.25 * 1.8 / 1.6 = 1.406,
      // so both axes end at 2.25 and the text is 225 high on screen.
      const float sy = g.height / 4 / gateLabel_->getContentSize().height;
      gateLabel_->setScale(sy * gate_->getScaleY() / gate_->getScaleX(), sy);
    }
    gateLabel_->setPosition(g.width / 2, g.height / 2);
    gate_->addChild(gateLabel_);
    addChild(gate_, kGateZ);
    // Set before the one-second wait, so a tap on next in that time cannot bring an entry behind
    // the shut gate.
    gateBusy_ = true;
    after(1.0f, [this] { openGates(); });
  } else {
    close_->setVisible(true);
    // The button must be hidden before fitDescriptions runs, which then only fits the size and
    // leaves the place alone; the message is centred afterwards.
    next_->setVisible(false);
    fitDescriptions();
    description_->setPosition(W / 2, 3 * H / 4);
    description_->setVisible(true);
  }
  millis5 = 0;
  scheduleUpdate();
  return true;
}

// Reads the won storages into entries_ back to front, because the reveal takes from the back. The
// player therefore sees storage 1 first, and within a storage the big items 1 to 4, then box 1
// onwards; in a box the special comes first and the items follow from the last slot to the first.
void ItemsScene::setupBags() {
  auto& store = eng::settings();
  auto append = [this](ItemPtr entry) {
    // Item::create gives null for a missing picture; such an entry is left out and so is never
    // credited, though the storage's price still counts in totalCost.
    if (entry) entries_.push_back(std::move(entry));
  };
  for (int n = 4; n >= 1; --n) {
    if (!store.getBool(settingKeys::storageWon(n), false)) continue;
    const int price = store.getInt(settingKeys::storagePrice(n), 0);
    totalCost += price;
    // A damaged record may name more boxes than a storage holds.
    const int boxes = std::clamp(store.getInt(settingKeys::storageTotalBoxes(n), 0), 0, 3);
    for (int b = boxes; b >= 1; --b) {
      const int special = store.getInt(settingKeys::storageBoxSpecial(n, b), 0);
      const int picture = store.getInt(settingKeys::storageBoxPicture(n, b), 0);
      // Nothing in the first slot means an empty box. It still gets an entry, with item number 0,
      // so that the player sees the box.
      if (store.getInt(settingKeys::storageBoxItem(n, b, 1), 0) <= 0) {
        append(Item::create(0, price, 0, picture, n));
      } else {
        for (int i = 1; i <= 4; ++i) {
          const int item = store.getInt(settingKeys::storageBoxItem(n, b, i), 0);
          // Slots are filled from 1 up, so the first free one ends the box: 12, 40, 0, 7 would
          // give two entries.
          if (item <= 0) break;
          append(Item::create(item, price, 0, picture, n));
        }
      }
      // Added after the box's items, so it is taken before them. The price is passed along as for
      // any other entry, but the special brings no money.
      if (special > 0) append(Item::create(1, price, special, picture, n));
    }
    for (int k = 4; k >= 1; --k) {
      const int big = store.getInt(settingKeys::storageBigItemPicture(n, k), 0);
      if (big > 0) append(Item::create(big, price, 0, 0, n));
    }
  }
}

// Lifts the gate and starts the tally of the storage behind it. The back entry is only read here
// for its price; it is popped when goNextItem brings it, 1.35 + 1.0 = 2.35 seconds later.
void ItemsScene::openGates() {
  gateBusy_ = true;
  if (!entries_.empty()) currentCost = entries_.back()->getPrice();
  cost_->setString(dollars(currentCost));
  currentValue = 0;
  storageValue_->setString("0$");
  storageValue_->setColor(kLoss);
  game::economy::playSound(SceneId::Reveal, "audio/gate_open.wav");
  gate_->stopAllActions();
  gate_->runAction(eng::sequence({eng::moveTo(1.35f, {visible_.width / 2, visible_.height}),
                                  eng::delay(1.0f), eng::callFunc([this] {
                                    gateBusy_ = false;
                                    goNextItem(nullptr);
                                  })}));
}

// Slides a picture out to the left at its own height and clears the caller's pointer; the scene's
// tree holds the node until removeSelf. A null pointer is fine, as after an empty box, which has
// no picture of its own.
void ItemsScene::sendOut(std::shared_ptr<eng::Node>& picture) {
  if (!picture) return;
  // A slide-in still running would pull against the slide-out. For a box this also drops the
  // callback that would show the cost and value labels again.
  picture->stopAllActions();
  picture->runAction(
      eng::sequence({eng::moveTo(kOutSeconds, {-visible_.width / 2, picture->getPositionY()}),
                     eng::removeSelf()}));
  picture.reset();
}

void ItemsScene::goNextItem(eng::Node*) {
  // Item pictures are loaded when shown; the ones that have left are let go.
  if (eng::Director::instance().hasRenderer())
    eng::Director::instance().renderer().releaseUnusedTextures();
  sendOut(entryPicture_);
  // The menu is locked while the pictures move, so a quick second tap cannot skip an entry. The
  // timer leaves it locked if a dialog has been opened meanwhile, since the menu under a dialog
  // must not answer.
  menu_->setEnabled(false);
  after(kEntrySeconds, [this] {
    if (!getChildByTag(kExitPanelTag) && !getChildByTag(kWalletDialogTag)) menu_->setEnabled(true);
  });
  description_->setVisible(false);
  subDescription_->setVisible(false);
  itemValue_->setVisible(false);

  if (entries_.empty()) {
    showTotals();
  } else if (entries_.back()->isEmptyBag() && !entries_.back()->isBigItem()) {
    replaceBag();
    bringEmptyBag();
  } else if (entries_.back()->getSpecial() <= 0 || entries_.back()->isBigItem()) {
    bringItem();
  } else {
    replaceBag();
    bringSpecial();
  }
}

void ItemsScene::replaceBag() {
  sendOut(boxPicture_);
  if (entries_.empty()) return;
  const Item& entry = *entries_.back();
  auto box = eng::Sprite::create(number("boxes/box_%i.png", entry.getBagNr()));
  // Drawn narrow for the auction's stretch: shown here at its true shape.
  const eng::Size size = box->getContentSize();
  // Measures the box at its true, widened shape, so that its longer side comes out at an eighth of
  // the screen height. The same kWideArt goes into the horizontal scale below.
  const float longer = std::max(size.width * kWideArt, size.height);
  if (longer > 0) {
    const float s = visible_.height / 8 / longer;
    box->setScale(s * kWideArt, s);
  }
  box->setAnchorPoint({0.5f, 0.5f});
  box->setPosition(1.5f * visible_.width, visible_.height / 4);
  currentBag1 = kNoBag + entry.getBagNr();
  addChild(box, 2, currentBag1);
  currentCost = entry.getPrice();
  cost_->setString(dollars(currentCost));
  // The box comes in from beyond the right edge, and the storage's cost and value appear above the
  // left quarter only once it has arrived.
  box->runAction(eng::sequence(
      {eng::moveTo(kEntrySeconds, {visible_.width / 4, visible_.height / 4}), eng::callFunc([this] {
         cost_->setVisible(true);
         storageValue_->setVisible(true);
       })}));
  boxPicture_ = box;
}

// Has to run after each change of the two texts, since their widths decide scale and place. It
// sets x afresh from 3W/4, so the shift made for a long name does not stay for the next short one.
void ItemsScene::fitDescriptions() {
  const float W = visible_.width, H = visible_.height;
  ui::fitText(description_.get(), 0.3f * H, 0.4f * W, 0.4f * W);
  ui::fitText(subDescription_.get(), 0.2f * H, 0.35f * W, 0.25f * W);
  // With the next button hidden there is no entry beside the text, and the caller places the lines
  // itself.
  if (!next_ || !next_->isVisible()) return;
  // Beside an entry the two lines keep clear of the next button (half see-through,
  // so a text under it would be hard to read) and of the entry's picture: a long
  // name slides left of 3W/4 and, if still too wide, shrinks.
  const float gap = 0.02f * W;
  // On a 1600 x 900 screen the gap is 32 and the left limit 400 + 184.5 + 32 = 616.5, just right
  // of a small item's panel.
  const float left = W / 4 + kEntryHalf * H + gap;
  const float right = next_->getBoundingBox().minX() - gap;
  for (eng::Label* label : {description_.get(), subDescription_.get()}) {
    const reveal::LinePlace place = reveal::keepWithin(label->getContentSize().width,
                                                       label->getScaleX(), 3 * W / 4, left, right);
    label->setScale(place.scale);
    label->setPositionX(place.x);
  }
}

std::shared_ptr<eng::Node> ItemsScene::entryPanel(float side, bool whiteBackground,
                                                  const std::string& picture, float pictureScale,
                                                  float widen) {
  auto panel = ui::createRoundedRectMaskNode({side, side}, ui::kPanelRadius, ui::kCornerSamples);
  if (whiteBackground) panel->addChild(eng::LayerColor::create({255, 255, 255, 255}, {side, side}));
  auto sprite = eng::Sprite::create(picture);
  sprite->setAnchorPoint({0.5f, 0.5f});
  const eng::Size size = sprite->getContentSize();
  // pictureScale > 0: the longer side to that share of the panel; < 0: the height to -share.
  // A picture drawn narrow for the auction (widen = kWideArt) is widened back to its true shape.
  const float width = size.width * widen;
  // Small items pass -1, so the picture fills the panel's height and what is wider falls under the
  // mask. A special passes -0.5: in a panel of 300 a picture 200 high gets s = 300 * 0.5 / 200 =
  // 0.75. A picture without size keeps its scale.
  const float measure = pictureScale > 0 ? std::max(width, size.height) : size.height;
  if (measure > 0) {
    const float s = side * std::abs(pictureScale) / measure;
    sprite->setScale(s * widen, s);
  }
  sprite->setPosition(side / 2, side / 2);
  panel->addChild(sprite, 1);
  return panel;
}

// Books an entry's value in the storage's tally, the total and the wallet, and prepares the
// labels, which are still hidden. The coin and the wallet's display wait for announceCredit.
void ItemsScene::credit(int value) {
  currentValue += value;
  totalValue += value;
  wallet_.add(value);
  creditDue_ = value > 0;
  // Saved at once, so a process ended before the coin sounds keeps the credit.
  if (creditDue_) {
    eng::settings().setInt(settingKeys::kMoney, pinigu5);
    eng::settings().flush();
  }
  storageValue_->setString(dollars(currentValue));
  // Green only when the tally is above the cost. With a cost of 500, finds of 200 and 350 show 200
  // in red and then 550 in green; exactly 500 would still be red.
  storageValue_->setColor(currentCost < currentValue ? kGain : kLoss);
  itemValue_->setString(dollars(value));
  itemValue_->setColor(value > 0 ? kGain : kLoss);
}

void ItemsScene::bringItem() {
  const ItemPtr entry = entries_.back();
  // The entry is not popped here. currentStorage is updated before the gate shuts, so when
  // openGates calls goNextItem the same entry passes this test and is shown; otherwise the gate
  // would shut again and again.
  if (entry->getStorage() != currentStorage) {
    currentStorage = entry->getStorage();
    closeGates();
    return;
  }
  if (entry->isBigItem()) {
    bringBigItem();
    return;
  }
  creditDue_ = false;
  // currentBag1 carries the picture number of the box on show, so several items from one box come
  // in over the same standing box.
  if (currentBag1 != kNoBag + entry->getBagNr()) replaceBag();
  currentItem1 = entry->getItem();
  game::career::itemFound(eng::settings(), entry->getValue(), entry->getItem(), false);
  credit(entry->getValue());
  const std::string key = number("%i", entry->getItem());
  description_->setString(LocalizedItemDescription(key, "item"));
  subDescription_->setString(LocalizedItemSubDescription(key, ""));
  fitDescriptions();

  const float side = 2 * kEntryHalf * visible_.height;
  slideInEntry(entryPanel(side, false, number("items/%i.jpeg", entry->getItem()), -1.0f), side,
               1.5f * visible_.width, currentItem1);
  showItemLabelsLater();
  entries_.pop_back();
}

void ItemsScene::bringBigItem() {
  const ItemPtr entry = entries_.back();
  // A big item brings no box, whose arrival would otherwise show these two, so they are shown
  // here. openGates has already filled in their texts.
  cost_->setVisible(true);
  storageValue_->setVisible(true);
  // The offset keeps big items' tags apart from small ones': big item 12 is tagged 20012, small
  // item 12 just 12.
  currentItem1 = 20000 + entry->getItem();
  // Big items are credited and saved like small ones.
  game::career::itemFound(eng::settings(), entry->getValue(), entry->getItem(), true);
  credit(entry->getValue());
  const std::string key = number("big_%i", entry->getItem());
  description_->setString(LocalizedItemDescription(key, "item"));
  subDescription_->setString(LocalizedItemSubDescription(key, " "));
  fitDescriptions();

  const float side = visible_.height / 3;
  slideInEntry(entryPanel(side, true, number("itemsBig/%i.png", entry->getItem()), 0.95f, kWideArt),
               side, 1.5f * visible_.width, currentItem1);
  showItemLabelsLater();
  entries_.pop_back();
}

void ItemsScene::slideInEntry(std::shared_ptr<eng::Node> panel, float side, float startX, int tag) {
  // Its lower-left corner slides in level with 4/7 of the height to the left quarter.
  const float y = 4 * visible_.height / 7 - side / 2;
  panel->setPosition(startX, y);
  addChild(panel, kLabelZ, tag);
  panel->runAction(eng::moveTo(kEntrySeconds, {visible_.width / 4 - side / 2, y}));
  entryPicture_ = std::move(panel);
}

void ItemsScene::showItemLabelsLater() {
  // Copied now, so the timer announces the credit of this entry whatever creditDue_ holds by the
  // time it fires.
  const bool due = creditDue_;
  after(kEntrySeconds, [this, due] {
    description_->setVisible(true);
    subDescription_->setVisible(true);
    itemValue_->setVisible(true);
    if (due) announceCredit();
  });
}

// Shows a special and records it as found. No money is credited, so the second line and the value,
// hidden by goNextItem, stay hidden; a chorus takes the place of the coin.
void ItemsScene::bringSpecial() {
  const ItemPtr entry = entries_.back();
  const int code = entry->getSpecial();
  description_->setString(LocalizedString("special_item", "special item"));
  fitDescriptions();
  const float side = visible_.height / 3;
  currentItem1 = code;
  slideInEntry(entryPanel(side, true, number("specials/tier%i.png", code), -0.5f), side,
               3 * visible_.width / 4, code);
  checkSpecials(code);
  after(kEntrySeconds, [this] {
    description_->setVisible(true);
    game::economy::playSound(SceneId::Reveal, "audio/chorus.wav");
  });
  entries_.pop_back();
}

// Shows the "empty" text and 0$ once the box has slid in. credit is not called, so the tally and
// the wallet stay as they are.
void ItemsScene::bringEmptyBag() {
  after(kEntrySeconds, [this] {
    description_->setString(LocalizedString("empty_bag", "empty baggage"));
    fitDescriptions();
    itemValue_->setString("0$");
    itemValue_->setColor(kLoss);
    description_->setVisible(true);
    itemValue_->setVisible(true);
  });
  entries_.pop_back();
}

// Shuts the gate on the finished storage, changes its number and opens it on the next. The back
// entry must still be in entries_, as the number and then openGates read it.
void ItemsScene::closeGates() {
  gateBusy_ = true;
  // goNextItem's timer frees the menu after 0.6 seconds, while the gate is still moving. From then
  // on gateBusy_ alone holds next back, until 1.35 + 1.4 + 1.35 + 1.0 = 5.1 seconds have passed.
  menu_->setEnabled(false);
  cost_->setVisible(false);
  storageValue_->setVisible(false);
  sendOut(boxPicture_);
  // Forgetting the box makes bringItem fetch one for the next storage even if its picture number
  // is the same as the last.
  currentBag1 = kNoBag;
  // Changed while the gate is still above the screen, so the new number comes down with it.
  gateLabel_->setString(number("#%i", entries_.back()->getStorage()));
  game::economy::playSound(SceneId::Reveal, "audio/gate_close.wav");
  gate_->stopAllActions();
  gate_->runAction(eng::sequence({eng::moveTo(1.35f, {visible_.width / 2, 0}), eng::delay(1.4f),
                                  eng::callFunc([this] { openGates(); })}));
}

void ItemsScene::showTotals() {
  // "close" takes over from next only now; while entries remain, the way out is the back key and
  // its question.
  close_->setVisible(true);
  next_->setVisible(false);
  sendOut(boxPicture_);
  cost_->setVisible(false);
  storageValue_->setVisible(false);
  const float W = visible_.width, H = visible_.height;
  char text[160];
  std::snprintf(text, sizeof text, "%s %i$", LocalizedString("total_cost", "total cost:").c_str(),
                totalCost);
  description_->setString(text);
  description_->setPosition(W / 2, 3 * H / 4);
  std::snprintf(text, sizeof text, "%s %i$", LocalizedString("total_value", "total value:").c_str(),
                totalValue);
  subDescription_->setString(text);
  subDescription_->setColor(eng::colors::black);
  subDescription_->setPosition(W / 2, H / 2);
  // The plus sign has to be asked for: 900 paid and 1250 found give +350$ in green, 900 and 640
  // give -260$ in red. Breaking even shows 0$ in red.
  if (totalValue > totalCost) {
    std::snprintf(text, sizeof text, "%+i$", totalValue - totalCost);
    itemValue_->setColor(kGain);
  } else {
    std::snprintf(text, sizeof text, "%i$", totalValue - totalCost);
    itemValue_->setColor(kLoss);
  }
  itemValue_->setString(text);
  itemValue_->setPosition(W / 2, H / 4);
  for (auto* label : {description_.get(), subDescription_.get(), itemValue_.get()})
    ui::fitText(label, 0.25f * H, 0.4f * W, 0.4f * W);
  after(kEntrySeconds, [this] {
    description_->setVisible(true);
    subDescription_->setVisible(true);
    itemValue_->setVisible(true);
  });
}

// Ends the auction and returns to the main menu, from "close", from the exit dialog or from the
// back key. What was shown is already saved; entries still waiting are lost, because only showing
// an item credits it.
void ItemsScene::goBack(eng::Node*) {
  game::economy::endAuction();
  ui::switchScene(SceneId::Reveal, SceneId::MainMenu);
}

void ItemsScene::showExitForAndroid() {
  ui::Popup popup = ui::Popup::create(ui::Dialog::RevealExit);
  const float w = popup.size().width, h = popup.size().height, H = visible_.height;
  auto text = eng::Label::createWithSystemFont(
      LocalizedString("exit_and_lose_items", "exit scene and\nlose bought items ?"), "arial", 50);
  text->setColor(eng::colors::black);
  text->setAnchorPoint({0.5f, 0.5f});
  ui::fitText(text.get(), 0.3f * h, 0.8f * w, 0.8f * w);
  text->setPosition(w / 2, 3 * h / 5);
  popup.addLabel(text);
  auto cancel = ui::textItem(LocalizedString("cancel", "cancel"), H / 18,
                             [this](eng::Node* sender) { closeLayer(sender); });
  if (auto* label = cancel->label()) label->setColor(eng::colors::white);
  cancel->setPosition(4 * w / 5, h / 5);
  popup.addItem(cancel);
  auto exit = ui::textItem(LocalizedString("exit", "exit"), H / 18,
                           [this](eng::Node* sender) { goBack(sender); });
  if (auto* label = exit->label()) label->setColor(eng::colors::red);
  exit->setPosition(w / 5, h / 5);
  popup.addItem(exit);
  popup.menu()->setFirstFocus({cancel});  // a key press keeps what was bought
  popup.show(this, menu_.get(), SceneId::Reveal, kExitPanelTag);
}

void ItemsScene::closeLayer(eng::Node*) {
  ui::closeLayer(SceneId::Reveal, this, menu_.get());
}

// The back key first asks through the exit dialog; pressed again while that dialog is open, it
// counts as "exit".
void ItemsScene::onKeyReleased(int keyCode) {
  ui::handleBackKey(SceneId::Reveal, keyCode, this, menu_.get(), [this] {
    if (getChildByTag(kExitPanelTag)) {
      goBack(nullptr);
    } else {
      showExitForAndroid();
    }
  });
}

// Tests nothing: it counts the find in the career record and stores the special's code.
// bringSpecial calls it as the picture starts to move, so leaving during the slide does not lose
// the special.
void ItemsScene::checkSpecials(int code) {
  game::career::specialFound(eng::settings());
  game::economy::recordFoundSpecial(eng::settings(), code);
}

void ItemsScene::update(float dt) {
  prefetchNext();
  wallet_.onlineStep(frameClock_.take(dt));
}

// Called on each frame, so it has to be cheap when nothing has changed: the names of the last
// loads are kept and a picture is asked for only when its name differs.
void ItemsScene::prefetchNext() {
  if (entries_.empty() || !eng::Director::instance().hasRenderer()) return;
  // The next entry's pictures (its box and its own) are decoded ahead while the
  // player reads this one, so the tap that shows them only draws them.
  const Item& next = *entries_.back();
  std::string wanted[2];
  // Slot 0 is for the box and slot 1 for the entry itself. A big item has no box and an empty box
  // no picture, so their slot stays empty and keeps what it held before.
  if (!next.isBigItem()) wanted[0] = number("boxes/box_%i.png", next.getBagNr());
  if (next.getSpecial() > 0) {
    wanted[1] = number("specials/tier%i.png", next.getSpecial());
  } else if (next.isBigItem()) {
    wanted[1] = number("itemsBig/%i.png", next.getItem());
  } else if (!next.isEmptyBag()) {
    wanted[1] = number("items/%i.jpeg", next.getItem());
  }
  for (int i = 0; i < 2; ++i) {
    if (wanted[i].empty() || prefetchedNames_[i] == wanted[i]) continue;
    prefetched_[i] = eng::Director::instance().renderer().preloadPicture(wanted[i]);
    prefetchedNames_[i] = wanted[i];
  }
}

void ItemsScene::resetMoney(int kind) {
  wallet_.resetMoney(false, kind);
}

void ItemsScene::announceCredit() {
  // The credit was saved when it was revealed; the label and the coin follow.
  wallet_.refreshDisplay();
  game::economy::playSound(SceneId::Reveal, "audio/coin2.wav");
}

void ItemsScene::getOfflineMoney() {
  wallet_.getOfflineMoney();
}

void ItemsScene::describeWalletCallback(eng::Node*) {
  ui::openWalletDialog(wallet_, this, menu_.get(), false, {}, [this] { closeLayer(nullptr); });
}
