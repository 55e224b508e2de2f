/*
 * Shows eight specials as two rows of four buttons, lets the player sell copies, and keeps each
 * row's tier in step with the copies held. The counts live in process-wide integers that init
 * fills from the settings store before it builds any button. A tap opens a popup whose sell item
 * carries the special's code as its tag. sellSpecial turns that code back into an index, lowers
 * and stores the count, recomputes the row's tier, and then pays the wallet.
 */
#include "game/scenes/specials/SpecialsScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/economy/Countdown.h"
#include "game/economy/Tiers.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/SceneKit.h"

using game::SceneId;
namespace ui = game::ui;
namespace economy = game::economy;
namespace settingKeys = game::settingKeys;

// Copies held of each special: the first digit is the row, the second the column. They are
// globals, so they outlive the scene, and init loads them again from the store.
int32_t tier11 = 0, tier12 = 0, tier13 = 0, tier14 = 0;
int32_t tier21 = 0, tier22 = 0, tier23 = 0, tier24 = 0;

namespace {

constexpr SceneId kScene = SceneId::Specials;
constexpr int kPopupTag = 2;
constexpr const char* kFont = "fonts/Marker Felt.ttf";

std::string number(int value) {
  // Sixteen characters are enough: the longest 32-bit value, -2147483648, takes 11 plus the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return text;
}

// Code 13 gives "specials/tier13.png" when held and "specials/tier13_gray.png" when not.
std::string picture(int code, bool held) {
  char name[48];
  std::snprintf(name, sizeof name, held ? "specials/tier%i.png" : "specials/tier%i_gray.png", code);
  return name;
}

std::shared_ptr<eng::Label> markerLabel(int value) {
  auto label = eng::Label::createWithTTF(number(value), kFont, 50);
  label->setColor(eng::colors::black);
  label->setAnchorPoint({0.5f, 0.5f});
  return label;
}

}  // namespace

SpecialsScene::SpecialsScene() : wallet_(kScene, economy::walletCopies(kScene)) {}

eng::ScenePtr SpecialsScene::createScene() {
  return ui::makeScene<SpecialsScene>(kScene);
}

// Gives -1 for a code that is not in kCodes, such as the 0 used when there is no sender; callers
// test for it before indexing.
int SpecialsScene::indexOf(int code) {
  for (int i = 0; i < 8; ++i) {
    if (kCodes[i] == code) return i;
  }
  return -1;
}

// Returns a reference, so callers change the global itself through it. The order here has to match
// kCodes, because one index addresses both: index 4 is tier21. The index is not checked and must
// be 0 to 7.
int32_t& SpecialsScene::count(int index) {
  static int32_t* const counts[8] = {&tier11, &tier12, &tier13, &tier14,
                                     &tier21, &tier22, &tier23, &tier24};
  return *counts[index];
}

eng::MenuItemImage* SpecialsScene::button(int code) const {
  const int i = indexOf(code);
  return i < 0 ? nullptr : buttons_[i];
}

eng::Label* SpecialsScene::countLabel(int code) const {
  const int i = indexOf(code);
  return i < 0 ? nullptr : countLabels_[i];
}

bool SpecialsScene::init() {
  setStartColor({245, 245, 245, 255});
  setEndColor({0, 250, 250, 255});
  const eng::Size visible = eng::Director::instance().visibleSize();
  const float W = visible.width, H = visible.height;
  setContentSize(visible);

  // Runs before the tiers are read: the time tier comes from the store and moneyTier1 goes
  // straight into the first row's label.
  checkSpecials();

  eng::SettingsStore& store = eng::settings();
  wallet_.start();
  const int timeTier = store.getInt(settingKeys::kTimeToAuctionTier, 0);
  // Loaded before the buttons are made, since a count above zero picks the coloured picture.
  for (int i = 0; i < 8; ++i) count(i) = settingKeys::readSpecialCount(store, kCodes[i]);

  std::vector<eng::MenuItemPtr> items;
  for (int i = 0; i < 8; ++i) {
    const int code = kCodes[i];
    const std::string pic = picture(code, count(i) > 0);
    auto button =
        eng::MenuItemImage::create(pic, pic, [this](eng::Node* s) { showDescription(s); });
    button->setTag(code);
    button->setAnchorPoint({0.5f, 0.5f});
    ui::scaleToWidth(button.get(), W / 10);
    // Index 5, for example, gives column 2 and row 2, so the button is centred at 2W/5 and H/2.
    const int column = i % 4 + 1, row = i / 4 + 1;
    button->setPosition(W * column / 5, row == 1 ? H * 3 / 4 : H / 2);
    buttons_[i] = button.get();
    items.push_back(button);

    const float bw = ui::displayedWidth(button.get()), bh = ui::displayedHeight(button.get());
    // One tier label per row, made with the row's first button and placed one button width to the
    // left of its centre.
    if (column == 1) {
      auto tierLabel = markerLabel(row == 1 ? moneyTier1 : timeTier);
      ui::scaleToHeight(tierLabel.get(), bh / 2);
      tierLabel->setPosition(button->getPositionX() - bw, button->getPositionY());
      tierLabels_[row - 1] = tierLabel.get();
      addChild(tierLabel, 3);
    }
    auto countText = markerLabel(count(i));
    ui::scaleToHeight(countText.get(), bh / 4);
    // The button is anchored at its middle, so half its size in both directions puts the number on
    // its top right corner.
    countText->setPosition(button->getPositionX() + bw / 2, button->getPositionY() + bh / 2);
    countLabels_[i] = countText.get();
    addChild(countText, 3);
  }

  auto close =
      ui::textItem(LocalizedString("close", "close"), H / 18, [this](eng::Node* s) { goBack(s); });
  // Russian and Lithuanian words for "close" are long: nearer the edge.
  const std::string language = LocalizedString("EN", "EN");
  // An item 200 wide is placed 200 from the right edge, but only 110 from it in these two
  // languages.
  const float share = (language == "RU" || language == "LT") ? 0.55f : 1.0f;
  close->setPosition(W - share * ui::displayedWidth(close.get()), H / 4);
  closeItem_ = close.get();
  items.insert(items.begin(), close);

  menu_ = eng::Menu::create(items);
  menu_->setPosition(0, 0);
  addChild(menu_, 2);

  // What the screen is, and what its numbers mean: the digit beside a row is
  // the tier that row gives, the small number on a special the copies held.
  auto title = ui::systemLabel(LocalizedString("specials_title", "your specials"));
  ui::scaleToHeight(title.get(), H / 14);
  ui::shrinkToWidth(title.get(), 0.6f * W);
  title->setPosition(W / 2, 0.92f * H);
  title->setTag(kTitleTag);
  addChild(title, 3);
  const char* legends[2][2] = {
      {"specials_tier_legend", "the digit left of a row: the tier that row gives, up to 5"},
      {"specials_count_legend", "the small number on a special: the copies you hold"}};
  for (int i = 0; i < 2; ++i) {
    auto legend = ui::systemLabel(LocalizedString(legends[i][0], legends[i][1]));
    legend->setAnchorPoint({0, 0.5f});
    ui::scaleToHeight(legend.get(), H / 22);
    ui::shrinkToWidth(legend.get(), 0.66f * W);
    // The first legend sits at 0.29 of the height, the second at 0.21.
    legend->setPosition(0.07f * W, (0.29f - 0.08f * i) * H);
    legend->setTag(kLegendTags[i]);
    addChild(legend, 3);
  }

  setKeyReleasedHandler(
      [this](int keyCode) { ui::handleBackKey(kScene, keyCode, this, menu_.get()); });

  eng::audio().preloadEffect("audio/coin.wav");
  eng::audio().preloadEffect("audio/coin2.wav");
  frameClock_.reset();
  millis1 = 0;
  scheduleUpdate();
  return true;
}

void SpecialsScene::update(float dt) {
  wallet_.onlineStep(frameClock_.take(dt));
}

void SpecialsScene::getOfflineMoney() {
  wallet_.getOfflineMoney();
}

void SpecialsScene::resetMoney(bool sold) {
  wallet_.resetMoney(!sold, sold ? 2 : 1);
}

void SpecialsScene::checkSpecials() {
  economy::recomputeMoneyAndTimeTiers(eng::settings());
}

// Rows count from 1, so row 2 reads indices 4 to 7.
int SpecialsScene::rowTierFromCounts(int row) const {
  const int32_t counts[4] = {count(row * 4 - 4), count(row * 4 - 3), count(row * 4 - 2),
                             count(row * 4 - 1)};
  return economy::rowTier(counts);
}

// Works from the counts in memory, so a changed count must be in place before the call. The result
// goes to the global, the label and the store together.
void SpecialsScene::checkMeneyTier() {
  moneyTier1 = rowTierFromCounts(1);
  if (tierLabels_[0]) tierLabels_[0]->setString(number(moneyTier1));
  eng::settings().setInt(settingKeys::kMoneyTier, moneyTier1);
  eng::settings().flush();
}

// Does the same for the second row, but sets no global: init gets this tier back from the store.
void SpecialsScene::checkTimeTier() {
  const int tier = rowTierFromCounts(2);
  if (tierLabels_[1]) tierLabels_[1]->setString(number(tier));
  eng::settings().setInt(settingKeys::kTimeToAuctionTier, tier);
  eng::settings().flush();
}

void SpecialsScene::showNotification() {
  economy::scheduleWaitingReminder("baggage auction is waiting for you");
}

void SpecialsScene::cancelNotification() {
  economy::cancelWaitingReminder();
}

// Without a sender the code is 0: the popup then shows the money row's text, no picture, and a
// hidden sell item.
void SpecialsScene::showDescription(eng::Node* sender) {
  const int code = sender ? sender->getTag() : 0;
  menu_->setEnabled(false);
  const bool timeRow = code >= 21 && code <= 24;
  const std::string first =
      timeRow ? LocalizedString("collect_all_time",
                                "collect all row for\nshorter time between auctions")
              : LocalizedString("collect_all", "collect all row for\nfaster money regeneration");
  const std::string second =
      timeRow ? LocalizedString("time_tier", "higher tier gives shorter times")
              : LocalizedString("money_tier", "higher tier gives faster regeneration");

  const float H = eng::Director::instance().visibleSize().height;
  // Everything inside the popup is placed by fractions of the panel's size, while the text items
  // take their height from the screen.
  ui::Popup popup = ui::Popup::create(ui::Dialog::Special);
  const float w = popup.size().width, h = popup.size().height;
  auto title = ui::systemLabel(first);
  ui::fitText(title.get(), h / 4, 0.9f * w, 0.9f * w);
  title->setPosition(w / 2, h * 4 / 5);
  popup.addLabel(title);
  auto line = ui::systemLabel(second);
  ui::fitText(line.get(), h / 10, 0.75f * w, 0.75f * w);
  line->setPosition(w / 2, h / 2);
  popup.addLabel(line);

  // The special tapped, under the lines, between "sell" and "close".
  const int shown = indexOf(code);
  if (shown >= 0) {
    auto special = eng::Sprite::create(picture(code, count(shown) > 0));
    ui::scaleToHeight(special.get(), 0.22f * h);
    special->setPosition(w / 2, 0.29f * h);
    special->setTag(kPopupPictureTag);
    popup.addLabel(special);
  }

  auto close = ui::textItem(LocalizedString("close", "close"), H / 18,
                            [this](eng::Node* s) { closeLayer(s); });
  close->setPosition(w * 4 / 5, h / 5);
  auto sell = ui::textItem(LocalizedString("sell", "sell for 50$"), H / 18,
                           [this](eng::Node* s) { sellSpecial(s); });
  // Centred at a fifth of the panel: a long translation shrinks to stay inside it.
  ui::shrinkToWidth(sell.get(), 0.36f * w);
  // The callback receives just the node, so the tag is what tells sellSpecial which special to
  // sell.
  sell->setTag(code);
  sell->setPosition(w / 5, h / 5);
  const int index = indexOf(code);
  // The index is tested first because count() must not be called with -1.
  sell->setVisible(index >= 0 && count(index) >= 1);
  popup.addItem(close);
  popup.addItem(sell);
  popup.show(this, menu_.get(), kScene, kPopupTag);
}

void SpecialsScene::sellSpecial(eng::Node* sender) {
  const int code = sender ? sender->getTag() : 0;  // read before the popup goes
  const int index = indexOf(code);
  // Comes before the check below, so the popup closes even when there is nothing to sell.
  closeLayer(nullptr);
  if (index < 0 || count(index) < 1) return;

  // A reference to the global, so the tier methods below already see the lowered count.
  int32_t& held = count(index);
  held -= 1;
  eng::settings().setInt(settingKeys::tier(code), held);
  countLabels_[index]->setString(number(held));
  // Codes 11 to 14 belong to the money row, 21 to 24 to the time row; only the row that lost a
  // copy is recomputed.
  if (code < 20) {
    checkMeneyTier();
  } else {
    checkTimeTier();
  }
  // Selling the last copy turns the button gray. Both pictures are replaced, as init gave the
  // normal and selected states the same one.
  if (held <= 0) {
    buttons_[index]->setNormalPicture(picture(code, false));
    buttons_[index]->setSelectedPicture(picture(code, false));
  }
  eng::settings().flush();

  // The sale pays 50$ with no cap and leaves "lastMoneyTime" alone.
  wallet_.add(kSalePrice);
  resetMoney(true);
}

void SpecialsScene::goBack(eng::Node*) {
  ui::switchScene(kScene, SceneId::MainMenu);
}

// The sender is ignored, which lets sellSpecial pass null.
void SpecialsScene::closeLayer(eng::Node*) {
  ui::closeLayer(kScene, this, menu_.get());
}
