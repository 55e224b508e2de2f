// The main menu's two ways in for a player: the paged "how to play" help and
// the paged career record. Both are ordinary main-menu dialogs (tag 2), so "close"
// and the back key shut them like every other one.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/content/Pictures.h"
#include "game/economy/Career.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/SceneKit.h"
#include "game/ui/Stars.h"

using game::SceneId;
namespace ui = game::ui;
namespace career = game::career;

namespace {

// The wait dialog and the casino chooser use the same value, so the check at the start of each
// opener below finds whichever of them is up and takes it down first.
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
// Taken from the array, so the clamp, the page number and the arrows follow when a page is added.
// The pictures do not: addHelpPictures has its own table to extend.
constexpr int kPageCount = static_cast<int>(std::size(kHelpPages));

// The longest int64_t takes 20 characters with its sign, so 32 bytes hold it with the "$" and the
// terminator. The cast makes the argument match %lld on platforms where int64_t is a plain long.
std::string dollars(int64_t amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld$", static_cast<long long>(amount));
  return text;
}

// Only a gain needs its sign written out, since a negative number prints its own minus: 250 gives
// "+250$", -40 gives "-40$" and 0 gives "0$".
std::string signedDollars(int64_t amount) {
  char text[32];
  std::snprintf(text, sizeof text, amount > 0 ? "+%lld$" : "%lld$", static_cast<long long>(amount));
  return text;
}

// Scales a node uniformly so that it fits inside a box, never above `most`.
void fitInto(eng::Node* node, float width, float height, float most = 1e9f) {
  const eng::Size size = node->getContentSize();
  // Either dimension is a divisor below, so a node without an area keeps the scale it has.
  if (size.width <= 0 || size.height <= 0) return;
  // The smallest ratio wins, which keeps the proportions: a 400 x 200 node in a 200 x 150 box gets
  // min(0.5, 0.75) = 0.5 and ends up 200 x 100.
  node->setScale(std::min({width / size.width, height / size.height, most}));
}

// A picture of our own assets, fitted into a box and centred at (x, y). The
// auction's boxes and big items are drawn narrow: they are widened back to
// their true shape.
eng::NodePtr picture(const std::string& file, float x, float y, float width, float height) {
  auto sprite = eng::Sprite::create(file);
  sprite->setAnchorPoint({0.5f, 0.5f});
  const bool narrow = file.rfind("boxes/", 0) == 0 || file.rfind("itemsBig/", 0) == 0;
  const float widen = narrow ? kWideArt : 1.0f;
  const eng::Size size = sprite->getContentSize();
  if (size.width > 0 && size.height > 0) {
    const float scale = std::min(width / (size.width * widen), height / size.height);
    sprite->setScale(scale * widen, scale);
  }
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
      // Copied from the button instead of fitting the clock to the box by itself, which would
      // change their sizes relative to each other.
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
      // Page 0 has its own case, so page 1 uses pair 0 and page 4 uses pair 3. The clamp keeps a
      // page added without pictures inside the table; it would show the last pair again.
      const int pair = std::clamp(page - 1, 0, 3);
      for (int side = 0; side < 2; ++side) {
        // The centres sit a quarter of the width either side of x. With a width of 100 they are 50
        // apart and each box is about 45 wide, which leaves a gap of about 5 between the pictures.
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
  // The height comes first and the width limit second; in the other order, setting the height
  // would undo the limit for a long translation.
  ui::scaleToHeight(title.get(), H / 16);
  ui::shrinkToWidth(title.get(), 0.9f * popup.size().width);
  title->setPosition(popup.size().width / 2, y);
  popup.addLabel(title);
}

}  // namespace

int HelloWorld::helpPageCount() {
  return kPageCount;
}

// Help starts at the first page each time, whatever page was showing when it was last closed.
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
  showStatsPage(0);
}

int HelloWorld::statsPageCount() {
  return 3;
}

void HelloWorld::showStatsPage(int page) {
  page = std::clamp(page, 0, statsPageCount() - 1);
  const bool backwards = getChildByTag(kDialogTag) && page < statsPage_;
  if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag, true);
  statsPage_ = page;
  const career::Record r = career::readRecord(eng::settings());
  ui::Popup popup = ui::Popup::create(ui::Dialog::Career);
  const float w = popup.size().width, h = popup.size().height;
  const float H = visibleSize.height;

  addTitle(popup, "career_record", "career record", H, 0.9f * h);

  // One column of rows across the panel: a name on the left, its value on the
  // right. Lines are about 40 pixels on a 1080-line screen in every language;
  // a name too long for its room takes another line rather than shrinking.
  const float line = H / 26, gap = 0.3f * line;
  // The first page keeps its right side for the picture of the best find.
  const float left = 0.07f * w, right = page == 0 ? 0.68f * w : 0.93f * w;
  float y = 0.82f * h;  // the top of the next row
  auto row = [&](const std::string& name, const std::string& value) {
    auto valueLabel = ui::systemLabel(value);
    valueLabel->setAnchorPoint({1, 0.5f});
    ui::scaleToHeight(valueLabel.get(), line);
    ui::shrinkToWidth(valueLabel.get(), 0.3f * (right - left));
    const float room = right - left - ui::displayedWidth(valueLabel.get()) - 0.04f * w;
    const std::string wrapped = ui::wrapText(name, line, room);
    const int lines = 1 + int(std::count(wrapped.begin(), wrapped.end(), '\n'));
    auto nameLabel = ui::systemLabel(wrapped);
    nameLabel->setAnchorPoint({0, 0.5f});
    ui::scaleToHeight(nameLabel.get(), line * float(lines));
    ui::shrinkToWidth(nameLabel.get(), room);
    const float middle = y - line * float(lines) / 2;
    nameLabel->setPosition(left, middle);
    valueLabel->setPosition(right, middle);
    popup.addLabel(nameLabel);
    popup.addLabel(valueLabel);
    y -= line * float(lines) + gap;
  };
  auto count = [](int64_t n) { return std::to_string(n); };
  // The foot of the room the rows and pictures may take: above the page's buttons.
  const float foot = h / 7 + H / 24;

  if (page == 0) {
    row(LocalizedString("stats_auctions", "auctions entered"), count(r.auctions));
    row(LocalizedString("stats_bought", "storages bought"), count(r.storagesBought));
    row(LocalizedString("stats_paid", "total paid"), dollars(r.totalPaid));
    row(LocalizedString("stats_found", "total value found"), dollars(r.totalFound));
    row(LocalizedString("stats_profit", "profit"), signedDollars(r.profit()));
    row(LocalizedString("stats_specials", "specials found"), count(r.specials));
    row(LocalizedString("stats_best_find", "best find"), dollars(r.bestFindValue));
    if (r.bestFindPicture > 0) {
      char file[32];
      std::snprintf(file, sizeof file, r.bestFindBig ? "itemsBig/%i.png" : "items/%i.jpeg",
                    r.bestFindPicture);
      // Beside the rows, as big as the room down to the buttons allows.
      const float top = 0.82f * h;
      auto find = picture(file, 0.835f * w, (foot + top) / 2, 0.24f * w, top - foot);
      find->setTag(kBestFindTag);
      popup.addLabel(find);
    }
  } else if (page == 1) {
    row(LocalizedString("stats_blackjack_won", "blackjack won"), count(r.blackJackWon));
    row(LocalizedString("stats_blackjack_lost", "blackjack lost"), count(r.blackJackLost));
    row(LocalizedString("stats_blackjack_pushed", "blackjack pushes"), count(r.blackJackPushed));
    row(LocalizedString("stats_slot_spins", "slot spins"), count(r.slotSpins));
    row(LocalizedString("stats_slot_staked", "slot stakes"), dollars(r.slotStaked));
    row(LocalizedString("stats_slot_paid", "slot winnings"), dollars(r.slotPaid));
    // What the machine paid back of what went in.
    const int64_t percent = r.slotReturnPercent();
    row(LocalizedString("stats_slot_return", "slot return"),
        percent < 0 ? "-" : std::to_string(percent) + "%");
  } else {
    row(LocalizedString("stats_hanoi", "Tower of Hanoi, best stars"), "");
    // For each count of rings its number and its best stars of five, in two
    // lines of three; a count never finished shows grey stars, its number dimmed.
    auto hanoi = eng::Node::create();
    hanoi->setTag(kHanoiLineTag);
    const float cellW = (right - left) / 3, starSize = 0.9f * line;
    const float cellStep = 1.8f * line;
    for (int rings = career::kHanoiFirstRings; rings <= career::kHanoiLastRings; ++rings) {
      const int i = rings - career::kHanoiFirstRings;
      const bool played = r.hanoiGames[i] > 0;
      auto cell = eng::Node::create();
      cell->setTag(rings);
      auto number = ui::systemLabel(std::to_string(rings));
      ui::scaleToHeight(number.get(), line);
      if (!played) number->setOpacity(110);
      auto stars = ui::StarRow::create(played ? r.hanoiBest[i] : 0, 5, starSize);
      ui::shrinkToWidth(stars.get(), cellW - ui::displayedWidth(number.get()) - 0.05f * w);
      number->setPosition(-cellW / 2 + 0.01f * w + ui::displayedWidth(number.get()) / 2, 0);
      stars->setPosition(cellW / 2 - 0.025f * w - ui::displayedWidth(stars.get()) / 2, 0);
      // The stars stand on a dark strip: gold and grey alike would fade into
      // the light panel.
      const float halfW = ui::displayedWidth(stars.get()) / 2 + 0.2f * starSize;
      const float halfH = 0.68f * ui::displayedHeight(stars.get());
      auto strip = eng::DrawNode::create();
      strip->drawSolidRect({stars->getPositionX() - halfW, -halfH},
                           {stars->getPositionX() + halfW, halfH}, {0.1f, 0.08f, 0.14f, 0.9f});
      cell->addChild(strip);
      cell->addChild(number);
      cell->addChild(stars, 0, kHanoiStarsTag);
      cell->setPosition((float(i % 3) - 1) * cellW, -float(i / 3) * cellStep);
      hanoi->addChild(cell);
    }
    hanoi->setPosition(0.5f * w, y - 0.6f * line);
    popup.addLabel(hanoi);
    y -= 0.6f * line + cellStep + line + 2 * gap;
    // What the stars mean, under them.
    const std::string meaning =
        LocalizedString("hanoi_stars_meaning",
                        "5 stars for the fewest possible moves, fewer for every extra few");
    const std::string wrapped = ui::wrapText(meaning, line, right - left);
    const int lines = 1 + int(std::count(wrapped.begin(), wrapped.end(), '\n'));
    auto text = ui::systemLabel(wrapped);
    ui::scaleToHeight(text.get(), line * float(lines));
    ui::shrinkToWidth(text.get(), right - left);
    text->setPosition(0.5f * w, y - line * float(lines) / 2);
    popup.addLabel(text);
  }

  char number[16];
  std::snprintf(number, sizeof number, "%i/%i", page + 1, statsPageCount());
  auto pageLabel = ui::systemLabel(number);
  ui::scaleToHeight(pageLabel.get(), H / 22);
  pageLabel->setPosition(w / 2, h / 7);
  popup.addLabel(pageLabel);

  auto previous = ui::textItem("<", H / 12, [this](eng::Node*) { showStatsPage(statsPage_ - 1); });
  previous->setPosition(w / 2 - w / 8, h / 7);
  previous->setVisible(page > 0);
  previous->setTag(kStatsPreviousTag);
  auto next = ui::textItem(">", H / 12, [this](eng::Node*) { showStatsPage(statsPage_ + 1); });
  next->setPosition(w / 2 + w / 8, h / 7);
  next->setVisible(page + 1 < statsPageCount());
  next->setTag(kStatsNextTag);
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
