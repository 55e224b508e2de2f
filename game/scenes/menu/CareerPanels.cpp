// The main menu's two ways in for a player: the paged "how to play" help and
// the career record. Both are ordinary main-menu dialogs (tag 2), so "close"
// and the back key shut them like every other one.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/Career.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/SceneKit.h"
#include "game/ui/Stars.h"

using game::SceneId;
namespace ui = game::ui;
namespace career = game::career;

namespace {

constexpr int kDialogTag = 2;

struct HelpPage {
  const char* key;
  const char* english;
  bool pictures = true;  // without: the text has the panel to itself
};

// One page for each part of the game, in the order a new player meets them.
constexpr HelpPage kHelpPages[] = {
    {"help_auction",
     "When the gate rises, the bidding starts.\nTap the bet button around the clock to bid:\n"
     "every bid adds 10$ and restarts the 9-second clock.\nHold the last bid when the clock runs "
     "out\nand the storage is yours."},
    {"help_reveal",
     "After the auction your storages are opened\nitem by item, and each value is added\n"
     "to your money at once. At the end you see\nthe price you paid against the value you found."},
    {"help_specials",
     "Some boxes hide a special item.\nA full row of four raises its tier:\nthe first row makes "
     "money grow faster,\nthe second shortens the wait between auctions.\nAny copy you hold sells "
     "for 50$."},
    {"help_wallet",
     "Below 1000$ your money grows by 3$ a period,\neven while the game is closed.\nAfter an "
     "auction the next one must wait:\nthe countdown at the top shows how long.\nA video ad ends "
     "the wait at once."},
    {"help_casino",
     "While you wait, try your luck in the casino:\nblackjack and the slot machine.\nThe Tower of "
     "Hanoi puzzle gives up to\nfive stars for solving it in few moves."},
    {"help_keys",
     "Keys: arrows or Tab move the ring, Enter or Space\npress the button in it, Escape goes "
     "back.\nAuction: Space bids, P pauses. Blackjack: H hits,\nS stands, 1, 5 and 0 bet. Slot "
     "machine: Space spins.\nTower of Hanoi: 1, 2, 3 pick the tower to lift from,\nthen the one "
     "to drop on. A controller: D-pad, A, B.",
     false},
};
constexpr int kPageCount = static_cast<int>(std::size(kHelpPages));

std::string dollars(int64_t amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld$", static_cast<long long>(amount));
  return text;
}

std::string signedDollars(int64_t amount) {
  char text[32];
  std::snprintf(text, sizeof text, amount > 0 ? "+%lld$" : "%lld$", static_cast<long long>(amount));
  return text;
}

// Scales a node uniformly so that it fits inside a box, never above `most`.
void fitInto(eng::Node* node, float width, float height, float most = 1e9f) {
  const eng::Size size = node->getContentSize();
  if (size.width <= 0 || size.height <= 0) return;
  node->setScale(std::min({width / size.width, height / size.height, most}));
}

// A picture of our own assets, fitted into a box and centred at (x, y).
eng::NodePtr picture(const std::string& file, float x, float y, float width, float height) {
  auto sprite = eng::Sprite::create(file);
  sprite->setAnchorPoint({0.5f, 0.5f});
  fitInto(sprite.get(), width, height);
  sprite->setPosition(x, y);
  return sprite;
}

// The pictures of each help page, in the box (x, y) +- (width, height) / 2.
void addHelpPictures(ui::Popup& popup, int page, float x, float y, float width, float height) {
  switch (page) {
    case 0: {
      // The bet button over its clock, at one scale, as the auction shows them.
      auto bet = picture("makeBet.png", x, y, width, height);
      auto clock = eng::Sprite::create("ticker.png", eng::Rect(0, 0, 300, 300));
      clock->setAnchorPoint({0.5f, 0.5f});
      clock->setScale(bet->getScale());
      clock->setPosition(x, y);
      popup.addLabel(clock);
      popup.addLabel(bet);
      break;
    }
    default: {
      // Two pictures side by side: what the page is about and what it leads to.
      static constexpr const char* kPairs[][2] = {{"boxes/box_1.png", "itemsBig/1.png"},
                                                  {"specials/tier11.png", "specials/tier21.png"},
                                                  {"wallet.png", "auction.png"},
                                                  {"slot_machine.png", "hanoiBtn.png"}};
      const int pair = std::clamp(page - 1, 0, 3);
      for (int side = 0; side < 2; ++side) {
        const float sx = x + (side == 0 ? -width / 4 : width / 4);
        popup.addLabel(picture(kPairs[pair][side], sx, y, width / 2.2f, height));
      }
      break;
    }
  }
}

// A panel's title: H/16 high, at most 90 % of the panel wide, centred at `y`.
void addTitle(ui::Popup& popup, const char* key, const char* english, float H, float y) {
  auto title = ui::systemLabel(LocalizedString(key, english));
  ui::scaleToHeight(title.get(), H / 16);
  ui::shrinkToWidth(title.get(), 0.9f * popup.size().width);
  title->setPosition(popup.size().width / 2, y);
  popup.addLabel(title);
}

}  // namespace

int HelloWorld::helpPageCount() {
  return kPageCount;
}

void HelloWorld::openHelp(eng::Node*) {
  showHelpPage(0);
}

void HelloWorld::showHelpPage(int page) {
  page = std::clamp(page, 0, kPageCount - 1);
  // Keys turning the pages keep the focus on the arrow they pressed.
  const bool backwards = getChildByTag(kDialogTag) && page < helpPage_;
  if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag, true);
  helpPage_ = page;
  ui::Popup popup = ui::Popup::create(ui::Dialog::Help);
  const float w = popup.size().width, h = popup.size().height;
  const float H = visibleSize.height;

  addTitle(popup, "how_to_play", "how to play", H, 0.88f * h);

  // The picture under the title, the text across the panel under it.
  const HelpPage& p = kHelpPages[page];
  if (p.pictures) addHelpPictures(popup, page, 0.5f * w, 0.69f * h, 0.5f * w, 0.2f * h);

  // The text is wrapped afresh to the panel's width, in lines of about 40
  // pixels on a 1080-line screen in every language; only a text that still
  // overflows its room is made smaller. A page without pictures has their room too.
  std::string words = LocalizedString(p.key, p.english);
  const char joint = words.find(' ') != std::string::npos ? ' ' : '\0';
  std::string joined;
  for (char c : words) {
    if (c != '\n') joined += c;
    else if (joint) joined += joint;
  }
  const float line = H / 26;
  auto text = ui::systemLabel(ui::wrapText(joined, line, 0.92f * w));
  text->setTag(kHelpTextTag);
  const std::string& wrapped = text->getString();
  ui::scaleToHeight(text.get(), line * float(1 + std::count(wrapped.begin(), wrapped.end(), '\n')));
  fitInto(text.get(), 0.92f * w, p.pictures ? 0.39f * h : 0.62f * h, text->getScale());
  text->setPosition(0.5f * w, p.pictures ? 0.38f * h : 0.5f * h);
  popup.addLabel(text);

  char number[16];
  std::snprintf(number, sizeof number, "%i/%i", page + 1, kPageCount);
  auto pageLabel = ui::systemLabel(number);
  ui::scaleToHeight(pageLabel.get(), H / 22);
  pageLabel->setPosition(w / 2, h / 7);
  popup.addLabel(pageLabel);

  auto previous = ui::textItem("<", H / 12, [this](eng::Node*) { showHelpPage(helpPage_ - 1); });
  previous->setPosition(w / 2 - w / 8, h / 7);
  previous->setVisible(page > 0);
  previous->setTag(kHelpPreviousTag);
  auto next = ui::textItem(">", H / 12, [this](eng::Node*) { showHelpPage(helpPage_ + 1); });
  next->setPosition(w / 2 + w / 8, h / 7);
  next->setVisible(page + 1 < kPageCount);
  next->setTag(kHelpNextTag);
  auto close = ui::textItem(LocalizedString("close", "close"), H / 18,
                            [this](eng::Node* s) { closeLayer(s); });
  ui::shrinkToWidth(close.get(), w / 4);
  close->setPosition(w * 6 / 7, h / 7);
  popup.addItem(previous);
  popup.addItem(next);
  popup.addItem(close);
  if (backwards) {
    popup.menu()->setFirstFocus({previous, next, close});
  } else {
    popup.menu()->setFirstFocus({next, close});
  }
  popup.show(this, menu_.get(), SceneId::MainMenu, kDialogTag);
}

void HelloWorld::openStats(eng::Node*) {
  if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag, true);
  const career::Record r = career::readRecord(eng::settings());
  ui::Popup popup = ui::Popup::create(ui::Dialog::Career);
  const float w = popup.size().width, h = popup.size().height;
  const float H = visibleSize.height;

  addTitle(popup, "career_record", "career record", H, 0.9f * h);

  // Two columns of rows: a name on the left of its column, its value on the right.
  const float rowHeight = H / 26;
  const float top = 0.78f * h, step = 0.0717f * h;  // nine rows down to the Hanoi line
  auto row = [&](int column, int index, const std::string& name, const std::string& value) {
    const float left = column == 0 ? 0.05f * w : 0.53f * w;
    const float right = column == 0 ? 0.47f * w : 0.95f * w;
    const float y = top - index * step;
    auto valueLabel = ui::systemLabel(value);
    valueLabel->setAnchorPoint({1, 0.5f});
    ui::scaleToHeight(valueLabel.get(), rowHeight);
    ui::shrinkToWidth(valueLabel.get(), 0.4f * (right - left));
    valueLabel->setPosition(right, y);
    auto nameLabel = ui::systemLabel(name);
    nameLabel->setAnchorPoint({0, 0.5f});
    ui::scaleToHeight(nameLabel.get(), rowHeight);
    ui::shrinkToWidth(nameLabel.get(),
                      right - left - ui::displayedWidth(valueLabel.get()) - 0.02f * w);
    nameLabel->setPosition(left, y);
    popup.addLabel(nameLabel);
    popup.addLabel(valueLabel);
  };
  auto count = [](int64_t n) { return std::to_string(n); };

  row(0, 0, LocalizedString("stats_auctions", "auctions entered"), count(r.auctions));
  row(0, 1, LocalizedString("stats_bought", "storages bought"), count(r.storagesBought));
  row(0, 2, LocalizedString("stats_paid", "total paid"), dollars(r.totalPaid));
  row(0, 3, LocalizedString("stats_found", "total value found"), dollars(r.totalFound));
  row(0, 4, LocalizedString("stats_profit", "profit"), signedDollars(r.profit()));
  row(0, 5, LocalizedString("stats_specials", "specials found"), count(r.specials));
  row(0, 6, LocalizedString("stats_best_find", "best find"), dollars(r.bestFindValue));
  if (r.bestFindPicture > 0) {
    char file[32];
    std::snprintf(file, sizeof file, r.bestFindBig ? "itemsBig/%i.png" : "items/%i.jpeg",
                  r.bestFindPicture);
    // Under its row, as big as the space down to the panel's foot allows.
    const float foot = 0.04f * h, roof = top - 6.5f * step;
    auto find = picture(file, 0.26f * w, (foot + roof) / 2, 0.3f * w, roof - foot);
    find->setTag(kBestFindTag);
    popup.addLabel(find);
  }

  row(1, 0, LocalizedString("stats_blackjack_won", "blackjack won"), count(r.blackJackWon));
  row(1, 1, LocalizedString("stats_blackjack_lost", "blackjack lost"), count(r.blackJackLost));
  row(1, 2, LocalizedString("stats_blackjack_pushed", "blackjack pushes"),
      count(r.blackJackPushed));
  row(1, 3, LocalizedString("stats_slot_spins", "slot spins"), count(r.slotSpins));
  row(1, 4, LocalizedString("stats_slot_staked", "slot stakes"), dollars(r.slotStaked));
  row(1, 5, LocalizedString("stats_slot_paid", "slot winnings"), dollars(r.slotPaid));
  // What the machine paid back of what went in.
  const int64_t percent = r.slotReturnPercent();
  row(1, 6, LocalizedString("stats_slot_return", "slot return"),
      percent < 0 ? "-" : std::to_string(percent) + "%");
  row(1, 7, LocalizedString("stats_hanoi", "Tower of Hanoi, best stars"), "");
  // Under it, for each count of rings its number and its best stars of five,
  // in two lines of three; a count never finished shows grey stars, its number dimmed.
  auto hanoi = eng::Node::create();
  hanoi->setTag(kHanoiLineTag);
  const float cellW = 0.42f * w / 3, starSize = 0.75f * rowHeight;
  for (int rings = career::kHanoiFirstRings; rings <= career::kHanoiLastRings; ++rings) {
    const int i = rings - career::kHanoiFirstRings;
    const bool played = r.hanoiGames[i] > 0;
    auto cell = eng::Node::create();
    cell->setTag(rings);
    auto number = ui::systemLabel(std::to_string(rings));
    ui::scaleToHeight(number.get(), rowHeight);
    if (!played) number->setOpacity(110);
    auto stars = ui::StarRow::create(played ? r.hanoiBest[i] : 0, 5, starSize);
    ui::shrinkToWidth(stars.get(), cellW - ui::displayedWidth(number.get()) - 0.03f * w);
    number->setPosition(-cellW / 2 + ui::displayedWidth(number.get()) / 2, 0);
    stars->setPosition(cellW / 2 - 0.015f * w - ui::displayedWidth(stars.get()) / 2, 0);
    // The stars stand on a dark strip: gold and grey alike would fade into the
    // light panel.
    const float halfW = ui::displayedWidth(stars.get()) / 2 + 0.2f * starSize;
    const float halfH = 0.68f * ui::displayedHeight(stars.get());
    auto strip = eng::DrawNode::create();
    strip->drawSolidRect({stars->getPositionX() - halfW, -halfH},
                         {stars->getPositionX() + halfW, halfH}, {0.1f, 0.08f, 0.14f, 0.9f});
    cell->addChild(strip);
    cell->addChild(number);
    cell->addChild(stars, 0, kHanoiStarsTag);
    cell->setPosition((i % 3 - 1) * cellW, -(i / 3) * 0.85f * step);
    hanoi->addChild(cell);
  }
  hanoi->setPosition(0.74f * w, top - 8 * step);
  popup.addLabel(hanoi);

  auto close = ui::textItem(LocalizedString("close", "close"), H / 18,
                            [this](eng::Node* s) { closeLayer(s); });
  ui::shrinkToWidth(close.get(), w / 4);
  close->setPosition(w * 4 / 5, 0.06f * h);
  popup.addItem(close);
  popup.show(this, menu_.get(), SceneId::MainMenu, kDialogTag);
}
