/*
 * Lays out the main menu, runs its wallet and countdown, and opens its dialogs or switches to the
 * other scenes. init() builds the nodes and then starts the frame updates, which pass elapsed
 * milliseconds to the countdown and the wallet. Button presses arrive in the callback methods,
 * which either call ui::switchScene or build a popup over the menu. The dialogs built here share
 * one tag, by which an open one is found and replaced, and closeLayer shuts it. Balance, waiting
 * time, sound flag and screen size are globals that these methods read directly.
 */
#include "game/scenes/menu/HelloWorld.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/economy/Dollars.h"
#include "game/economy/Tiers.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostServices.h"
#include "game/scenes/menu/AuctionWaitDialog.h"
#include "game/ui/CountdownView.h"
#include "game/ui/SceneKit.h"
#include "game/ui/TopBar.h"
#include "game/ui/WalletView.h"

using game::SceneId;
namespace ui = game::ui;
namespace economy = game::economy;

// Set by init() from the director and read whenever a dialog is built, so nothing may be laid out
// from it before init() has run.
eng::Size visibleSize;

namespace {

constexpr SceneId kScene = SceneId::MainMenu;
// Has to stay equal to kAuctionWaitDialogTag and to the constant in CareerPanels.cpp: the openers
// look for an open dialog by this number, and with a different one they would stack a second
// dialog on the first.
constexpr int kDialogTag = 2;
constexpr int kLeaderboard = 0;
// The shop's video line names this amount inside its text, so the text and its translations must
// change along with it.
constexpr int32_t kVideoReward = 100;
constexpr float kSoundCell = 192;  // "sounds.png" holds two 192 x 192 cells: on, off

// Where the more-apps button leads; only Android and Apple devices have a store to open.
constexpr const char* kAndroidStoreLink = "market://search?q=pub:Crateloft";
constexpr const char* kAppleStoreLink = "itms-apps://apps.apple.com/developer/crateloft";

}  // namespace

HelloWorld::HelloWorld()
    : wallet_(kScene, economy::walletCopies(kScene)),
      countdown_(kScene, economy::countdownCopies(kScene), sound) {}

eng::ScenePtr HelloWorld::createScene() {
  return ui::makeScene<HelloWorld>(kScene);
}

// Makes a picture button that calls one of this class's methods. The lambda holds a bare this,
// which works because the items are placed in this scene's own menu or popups and go when the
// scene goes. The anchor is set to the centre, so callers position the button by its middle.
std::shared_ptr<eng::MenuItemImage> HelloWorld::imageButton(
    const std::string& normal, const std::string& pressed, void (HelloWorld::*action)(eng::Node*)) {
  auto item = eng::MenuItemImage::create(
      normal, pressed, [this, action](eng::Node* sender) { (this->*action)(sender); });
  item->setAnchorPoint({0.5f, 0.5f});
  return item;
}

bool HelloWorld::init() {
  // The tiers first, so that the tier keys read below are current.
  checkSpecials();

  // Shown in brackets behind the shop's purchase texts; the index matches the order of the
  // purchases array in buyMoneyCallback.
  prices_[0] = "0,99$";
  prices_[1] = "1,99$";
  prices_[2] = "2,99$";

  setKeyReleasedHandler([this](int keyCode) { onBackKey(keyCode); });

  setStartColor({165, 145, 122, 255});
  setEndColor({226, 227, 230, 255});

  const eng::Director& director = eng::Director::instance();
  visibleSize = director.visibleSize();
  const eng::Vec2 origin = director.visibleOrigin();
  const float W = visibleSize.width, H = visibleSize.height;
  setContentSize(visibleSize);

  wallet_.start();
  timeToAuctionTier = eng::settings().getInt(game::settingKeys::kTimeToAuctionTier, 0);

  // Top bar, right: the auction icon and the countdown left of it.
  auto icon = eng::Sprite::create("auction.png");
  // Anchored at its right edge, the icon touches the right side of the screen, and lowering it by
  // half its displayed height makes it touch the top. With H = 1080 it is 108 high and its middle
  // lies 54 below the top edge. The scale has to be set first, since the position is computed from
  // the scaled height.
  icon->setAnchorPoint({1, 0.5f});
  ui::scaleToHeight(icon.get(), H / 10);
  icon->setPosition(origin.x + W, origin.y + H - ui::displayedHeight(icon.get()) / 2);
  auctionIcon_ = icon.get();
  addChild(icon, 0);

  countdown_.setup();
  countdownLabel_ = ui::addCountdownLabel(countdown_, auctionIcon_, this, 1);

  // Top bar, left: the wallet and the balance; centre: the sound switch.
  const ui::WalletBar bar = ui::makeWalletBar(wallet_, origin, H, eng::colors::black,
                                              [this](eng::Node* s) { describeWalletCallback(s); });
  auto walletItem = bar.icon;
  walletItem_ = walletItem.get();
  auto balance = bar.balance;
  balanceItem_ = balance.get();

  // Normal and selected state use the same cell, so a press changes nothing until the toggle moves
  // on to its other item.
  auto soundOn = eng::MenuItemSprite::create(
      eng::Sprite::create("sounds.png", eng::Rect(0, 0, kSoundCell, kSoundCell)),
      eng::Sprite::create("sounds.png", eng::Rect(0, 0, kSoundCell, kSoundCell)), nullptr, nullptr);
  auto soundOff = eng::MenuItemSprite::create(
      eng::Sprite::create("sounds.png", eng::Rect(kSoundCell, 0, kSoundCell, kSoundCell)),
      eng::Sprite::create("sounds.png", eng::Rect(kSoundCell, 0, kSoundCell, kSoundCell)), nullptr,
      nullptr);
  auto soundSwitch =
      eng::MenuItemToggle::create([this](eng::Node* s) { soundOnOff(s); }, {soundOn, soundOff});
  soundSwitch->setAnchorPoint({0.5f, 0.5f});
  // Brings a 192-pixel cell to a ninth of the screen height: with H = 1080 the target is 120, a
  // scale of 0.625.
  soundSwitch->setScale(H / 9 / kSoundCell);
  // Takes its height from the wallet icon, so the wallet bar must be built before the switch is
  // placed.
  soundSwitch->setPosition(origin.x + W / 2, walletItem->getPositionY());
  soundSwitch_ = soundSwitch.get();

  // The two big text buttons.
  auto auction = ui::textItem(LocalizedString("enter_auction", "enter auction"), H / 18,
                              [this](eng::Node* s) { enterAuction(s); });
  auction->setPosition(origin.x + W / 2, origin.y + 2 * H / 3);
  auto casino = ui::textItem(LocalizedString("enter_casino", "enter casino"), H / 18,
                             [this](eng::Node* s) { enterCasino(s); });
  casino->setPosition(origin.x + W / 2, origin.y + H / 3);

  // Left and right columns.
  auto moreApps =
      imageButton("moreAppsPlay.png", "moreAppsPlaySel.png", &HelloWorld::moreAppsCallback);
  ui::scaleToWidth(moreApps.get(), W / 6);
  auto leaderboard =
      imageButton("play-games.png", "play-gamesSel.png", &HelloWorld::gameCenterCallback);
  ui::scaleToWidth(leaderboard.get(), W / 6);
  // The columns' x comes from the scaled widths, which is why both buttons are scaled first. With
  // W = 1920 and the origin at 0 each is 320 wide, so the column centres are at 320 and 1600, and
  // the left button covers 160 to 480.
  const float leftX = origin.x + ui::displayedWidth(moreApps.get());
  const float rightX = origin.x + W - ui::displayedWidth(leaderboard.get());
  const float upperY = 2 * (origin.y + H / 3), lowerY = origin.y + H / 3;

  auto shop = imageButton("inn-app.png", "inn-appSel.png", &HelloWorld::buyMoneyCallback);
  ui::scaleToWidth(shop.get(), W / 10);
  shop->setPosition(leftX, upperY);
  shopButton_ = shop.get();
  moreApps->setPosition(leftX, lowerY);
  leaderboard->setPosition(rightX, upperY);
  auto specials = imageButton("specialBtn.png", "specialBtnSel.png", &HelloWorld::openSpecials);
  ui::scaleToWidth(specials.get(), W / 10);
  specials->setPosition(rightX, lowerY);
  auto privacy =
      imageButton("privacyBtn.png", "privacyBtnSel.png", &HelloWorld::privacyPolicyCallback);
  ui::scaleToWidth(privacy.get(), W / 20);
  // With W = 1920 this button is 96 wide around 1824, so it starts at 1776, while the specials
  // button around 1600 ends at 1696: both fit side by side at the same height.
  privacy->setPosition(origin.x + W - W / 20, lowerY);

  // The Tower of Hanoi, in the free band under "enter casino".
  auto hanoi = eng::MenuItemImage::create("hanoiBtn.png", "hanoiBtnSel.png",
                                          [this](eng::Node*) { towerOfHanoiSelect(); });
  // towerOfHanoiSelect takes no sender and so does not fit imageButton's parameter; the item is
  // made directly and needs its centre anchor set here.
  hanoi->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToWidth(hanoi.get(), W / 10);
  hanoi->setPosition(origin.x + W / 2, origin.y + H / 6);
  hanoiButton_ = hanoi.get();

  // How to play and the career record, in the same band at the columns' x. On
  // a wide screen the band is low, so they shrink to stay clear of the column
  // buttons above them and of the bottom edge.
  const float bandY = origin.y + H / 6;
  // The lower of the two column buttons' bottom edges. It uses their final positions and scales,
  // so it has to follow the column layout.
  const float above = std::min(moreApps->getPositionY() - ui::displayedHeight(moreApps.get()) / 2,
                               specials->getPositionY() - ui::displayedHeight(specials.get()) / 2);
  // Half of 1.8 times a distance is 0.9 of it, so a square icon centred on the band stops a tenth
  // of that distance short of the buttons above and of the bottom edge. With H = 1080 the bottom
  // edge is 180 away and allows a side of 324; at W = 1920 the W / 10 limit of 192 is smaller than
  // that.
  const float side = std::min({W / 10, 1.8f * (above - bandY), 1.8f * (bandY - origin.y)});
  auto help = imageButton("helpBtn.png", "helpBtnSel.png", &HelloWorld::openHelp);
  ui::scaleToWidth(help.get(), side);
  help->setPosition(leftX, bandY);
  helpButton_ = help.get();
  auto stats = imageButton("statsBtn.png", "statsBtnSel.png", &HelloWorld::openStats);
  ui::scaleToWidth(stats.get(), side);
  stats->setPosition(rightX, bandY);
  statsButton_ = stats.get();

  specialsButton_ = specials.get();
  leaderboardButton_ = leaderboard.get();
  moreAppsButton_ = moreApps.get();
  privacyButton_ = privacy.get();
  menu_ = eng::Menu::create({walletItem, balance, soundSwitch, auction, casino, shop, moreApps,
                             leaderboard, specials, privacy, hanoi, help, stats});
  menu_->setPosition(0, 0);
  menu_->setFirstFocus({auction});  // a first Enter starts an auction
  addChild(menu_, 1);
  // The icons' names, on the icons' lower edges.
  const struct {
    const eng::Node* icon;
    const char* key;
    const char* english;
    bool onTop;  // the small privacy button stands beside the specials: its name goes above
  } captions[] = {{shop.get(), "caption_shop", "buy money", false},
                  {leaderboard.get(), "caption_leaderboard", "leaderboard", false},
                  {moreApps.get(), "caption_more_apps", "more games", false},
                  {specials.get(), "caption_specials", "specials", false},
                  {privacy.get(), "caption_privacy", "privacy", true},
                  {hanoi.get(), "caption_hanoi", "Tower of Hanoi", false},
                  {help.get(), "how_to_play", "how to play", false},
                  {stats.get(), "career_record", "career record", false}};
  // Captions are placed on the icons' edges, so this runs once every icon has its final scale and
  // position.
  for (const auto& c : captions) {
    ui::addCaption(this, c.icon, LocalizedString(c.key, c.english), H / 27, 2, c.onTop);
  }

  ui::showBalance(wallet_, balanceItem_, walletItem_);
  // Registered before getOfflineMoney() below, so that a credit for the time away already reaches
  // the leaderboard through this handler.
  wallet_.setOnChanged([] { GameSharing::SubmitScore(pinigu, kLeaderboard); });

  // Index 0 is the "on" picture, following the order in which the toggle was given its items.
  // Without this line a player with the sound switched off would come back to the wrong picture.
  soundSwitch_->setSelectedIndex(sound ? 0 : 1);

  for (const char* effect : {"audio/coin.wav", "audio/coin2.wav", "audio/ENDLINE.WAV"}) {
    eng::audio().preloadEffect(effect);
  }

  frameClock_.reset();
  millis = 0;
  scheduleUpdate();
  getOfflineMoney();
  // Coming back from another scene, they are decoded during the switch; at
  // launch, a second into the menu, so that the first frame comes first.
  if (eng::Director::instance().runningScene()) {
    preloadChooserPictures();
  } else {
    runAction(
        eng::sequence({eng::delay(1.0f), eng::callFunc([this] { preloadChooserPictures(); })}));
  }
  return true;
}

// The choosers' pictures are decoded while the player looks at the menu, so a
// chooser opens without decoding them on its first frame (the ring previews
// alone are 1536 x 1024). They stay on the GPU until the menu goes.
void HelloWorld::preloadChooserPictures() {
  auto& renderer = eng::Director::instance().renderer();
  for (const char* picture : {RingCountChooser::kPreviews, "slot_machine.png", "black_jack.png"})
    chooserPictures_.push_back(renderer.preloadPicture(picture));
}

void HelloWorld::update(float dt) {
  // One reading of the clock serves both calls, so the countdown and the wallet advance by the
  // same number of milliseconds.
  const int64_t ms = frameClock_.take(dt);
  countdown_.tick(ms);
  wallet_.onlineStep(ms);
}

void HelloWorld::checkSpecials() {
  economy::recomputeAllTiers(eng::settings());
}

void HelloWorld::getOfflineMoney() {
  const int steps = wallet_.getOfflineMoney();
  // init() has already set the countdown up once; it is set up again here after the wallet has
  // worked through the time away.
  countdown_.setup();
  if (steps < 1) {
    // The balance goes to the leaderboard in every case; without a credit, next frame.
    eng::Director::instance().runOnNextFrame(
        [] { GameSharing::SubmitScore(pinigu, kLeaderboard); });
  }
}

void HelloWorld::resetMoney(int kind) {
  wallet_.resetMoney(true, kind);
}

// Pays for a watched video: the credit comes first, then the wallet is reset with kind 2, and last
// the wait for the next auction ends. One video therefore gives both the money and the entry.
void HelloWorld::rewardPlayer() {
  wallet_.add(kVideoReward);
  resetMoney(2);
  countdown_.endWaitEarly();
}

void HelloWorld::showNotification() {
  economy::scheduleWaitingReminder("baggage auction is waiting for you");
}

void HelloWorld::cancelNotification() {
  economy::cancelWaitingReminder();
}

void HelloWorld::onBackKey(int keyCode) {
  // The layer and its menu go along because this key also shuts an open dialog.
  ui::handleBackKey(kScene, keyCode, this, menu_.get());
}

// The sender is ignored, so callers that have no node to name can pass nullptr.
void HelloWorld::closeLayer(eng::Node*) {
  ui::closeLayer(kScene, this, menu_.get());
}

// Changes only the flag and its stored copy; the picture belongs to the toggle item. The flush
// follows at once, so the choice does not depend on a later save.
void HelloWorld::soundOnOff(eng::Node*) {
  sound = !sound;
  eng::settings().setBool(game::settingKeys::kSound, sound);
  eng::settings().flush();
}

void HelloWorld::moreAppsCallback(eng::Node*) {
  switch (eng::runningSystem()) {
    case eng::System::Android:
      eng::openUrl(kAndroidStoreLink);
      break;
    case eng::System::IPhone:
    case eng::System::IPad:
      eng::openUrl(kAppleStoreLink);
      break;
    case eng::System::Other:
      showHostPanel(game::HostPanel::MoreApps, {});
      break;
  }
}

// Only the leaderboard reads scores; the other panels can be given an empty list. The text is
// first gathered into lines, and their number then decides the layout: several lines make a list,
// a single entry is treated as one block.
void HelloWorld::showHostPanel(game::HostPanel panel, const std::vector<int32_t>& scores) {
  // The desktop's answer to the leaderboard, privacy and more-apps buttons:
  // a panel of lines under the panel's title, and "close".
  if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag, true);
  const ui::Dialog dialog = panel == game::HostPanel::Leaderboard     ? ui::Dialog::Leaderboard
                            : panel == game::HostPanel::PrivacyPolicy ? ui::Dialog::PrivacyPolicy
                                                                      : ui::Dialog::MoreApps;
  ui::Popup popup = ui::Popup::create(dialog);
  const float w = popup.size().width, h = popup.size().height, H = visibleSize.height;
  std::vector<std::string> lines;
  // For the list this is the height of one row; the two text panels below replace it with the
  // height of their whole block.
  float lineHeight = H / 20;
  switch (panel) {
    case game::HostPanel::Leaderboard:
      for (size_t i = 0; i < scores.size(); ++i) {
        lines.push_back(std::to_string(i + 1) + ".   " + dollars(scores[i]));
      }
      // Keeps the panel from opening blank; the message is a single entry and so takes the block
      // layout.
      if (lines.empty()) lines.push_back(LocalizedString("no_best_yet", "no balance saved yet"));
      break;
    case game::HostPanel::PrivacyPolicy:
      lines.push_back(LocalizedString(
          "privacy_text",
          "Crateloft collects no personal data\nand sends nothing anywhere.\nYour progress "
          "stays in a file on this computer."));
      lineHeight = 0.42f * h;
      break;
    case game::HostPanel::MoreApps:
      lines.push_back(LocalizedString(
          "more_apps_text", "Crateloft is our only game so far.\nNew ones will be listed here."));
      lineHeight = 0.3f * h;
      break;
  }
  // From under the title down, one line per entry; a text of several lines as one block.
  const float top = 0.8f * h, step = 1.25f * (lines.size() > 1 ? lineHeight : 0);
  // With H = 1080 a list row is 54 high and the next one starts 67.5 lower. The leaderboard's rows
  // are not limited in number here, so the caller decides how far down the list runs.
  for (size_t i = 0; i < lines.size(); ++i) {
    auto label = ui::systemLabel(lines[i]);
    // A leaderboard with exactly one score comes here too and stands in the middle of the room
    // instead of at the top.
    if (lines.size() == 1) {
      // A block is wrapped again to the panel's width rather than shrunk to it
      // (on a narrow screen and in long-word languages it would be too small to
      // read): the largest lines that, wrapped, still fit between the title and
      // "close".
      const float room = top - 0.3f * h;
      const int ownLines = 1 + static_cast<int>(std::count(lines[i].begin(), lines[i].end(), '\n'));
      // Shares the block's height among the line breaks the text already has: the English privacy
      // text has three lines, so each starts at 0.14 of the panel height.
      float line = lineHeight / static_cast<float>(ownLines);
      std::string wrapped = ui::wrapText(lines[i], line, 0.9f * w);
      // Smaller lines hold more characters, so the text is wrapped anew after each cut of 5 %. The
      // room is half the panel height: three lines of 0.14 take 0.42 and pass at once, five would
      // take 0.70 and go round again. The H / 40 floor, 27 with H = 1080, ends the loop for a text
      // that never fits.
      for (;;) {
        const int count = 1 + static_cast<int>(std::count(wrapped.begin(), wrapped.end(), '\n'));
        if (static_cast<float>(count) * line <= room || line < H / 40) break;
        line *= 0.95f;
        wrapped = ui::wrapText(lines[i], line, 0.9f * w);
      }
      // The wrapped text must be in the label before it is scaled, because scaling works from the
      // label's current height.
      label->setString(wrapped);
      ui::scaleToHeight(label.get(),
                        line * static_cast<float>(1 + std::count(wrapped.begin(), wrapped.end(), '\n')));
    } else {
      ui::scaleToHeight(label.get(), lineHeight);
    }
    ui::shrinkToWidth(label.get(), 0.9f * w);
    // For a list this is the top of the row, lowered by half a row two lines down to get its
    // middle; for a block it is already the middle, 0.55 of the panel height.
    const float y = lines.size() > 1 ? top - static_cast<float>(i) * step
                                     : 0.3f * h + (top - 0.3f * h) / 2;
    label->setPosition(w / 2, lines.size() > 1 ? y - lineHeight / 2 : y);
    // Consecutive tags let a single line be found again by its index.
    label->setTag(kHostPanelLineTag + static_cast<int>(i));
    popup.addLabel(label);
  }
  auto close = ui::textItem(LocalizedString("close", "close"), H / 18,
                            [this](eng::Node* s) { closeLayer(s); });
  close->setPosition(w * 4 / 5, h / 8);
  popup.addItem(close);
  popup.show(this, menu_.get(), kScene, kDialogTag);
}

void HelloWorld::gameCenterCallback(eng::Node*) {
  // The current balance is submitted before the board is opened, so the request to show it comes
  // after the newest score.
  GameSharing::SubmitScore(pinigu, kLeaderboard);
  GameSharing::ShowLeaderboards(kLeaderboard);
}

void HelloWorld::openSpecials(eng::Node*) {
  ui::switchScene(kScene, SceneId::Specials);
}

// The wait is checked at the moment of the press: any time left leads to the dialog, and zero or
// less goes straight to the auction.
void HelloWorld::enterAuction(eng::Node*) {
  if (timeToAuction > 0) {
    openAuctionDelayedLayer();
    return;
  }
  ui::switchScene(kScene, SceneId::Auction);
}

// The leading :: is needed because this method has the same name as the free function and would
// otherwise hide it. The three lambdas fill AuctionWaitActions by position: casino, video, close.
void HelloWorld::openAuctionDelayedLayer() {
  ::openAuctionDelayedLayer(
      this, menu_.get(), countdown_.text(),
      {[this] { enterCasino(nullptr); }, [this] { showRewardedVideo(nullptr); },
       [this] { closeLayer(nullptr); }});
}

void HelloWorld::enterCasino(eng::Node*) {
  // The chooser offers the two casino games; until one of them exists it stays shut.
  if (!ui::isSceneRegistered(SceneId::SlotMachine) && !ui::isSceneRegistered(SceneId::BlackJack)) {
    return;
  }
  // The chooser can be opened from the auction-wait dialog, which carries the same tag and has to
  // go before the new popup takes its place.
  if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag, true);
  ui::Popup popup = ui::Popup::create(ui::Dialog::CasinoChooser);
  const float w = popup.size().width, h = popup.size().height;
  auto close = ui::textItem(LocalizedString("close", "close"), visibleSize.height / 18,
                            [this](eng::Node* s) { closeLayer(s); });
  close->setPosition(w * 4 / 5, h / 5);
  auto slot = imageButton("slot_machine.png", "slot_machineSel.png", &HelloWorld::enterSlotMachine);
  ui::scaleToWidth(slot.get(), w / 5);
  slot->setPosition(w / 3, h / 2);
  auto blackJack = imageButton("black_jack.png", "black_jackSel.png", &HelloWorld::enterBlackJack);
  ui::scaleToWidth(blackJack.get(), w / 5);
  blackJack->setPosition(2 * w / 3, h / 2);
  popup.addItem(close);
  popup.addItem(slot);
  popup.addItem(blackJack);
  // The captions are added to the popup's panel rather than to the menu layer, so they disappear
  // together with the dialog.
  const float caption = visibleSize.height / 27;
  ui::addCaption(popup.panel(), slot.get(),
                 LocalizedString("caption_slot_machine", "slot machine"), caption, 2);
  ui::addCaption(popup.panel(), blackJack.get(), LocalizedString("caption_blackjack", "blackjack"),
                 caption, 2);
  popup.show(this, menu_.get(), kScene, kDialogTag);
}

void HelloWorld::enterSlotMachine(eng::Node*) {
  ui::switchScene(kScene, SceneId::SlotMachine);
}

void HelloWorld::enterBlackJack(eng::Node*) {
  ui::switchScene(kScene, SceneId::BlackJack);
}

void HelloWorld::privacyPolicyCallback(eng::Node*) {
  adsHelper::showPolicy();
}

void HelloWorld::describeWalletCallback(eng::Node*) {
  // Whether a video is ready is read now and handed over as a plain value; the dialog gets
  // callbacks for the video and for closing.
  ui::openWalletDialog(
      wallet_, this, menu_.get(), adsHelper::isRewardedAdReady(),
      [this] { showRewardedVideo(nullptr); }, [this] { closeLayer(nullptr); });
}

void HelloWorld::buyMoneyCallback(eng::Node*) {
  ui::Popup popup = ui::Popup::create(ui::Dialog::MoneyShop);
  const float w = popup.size().width, h = popup.size().height;
  const float H = visibleSize.height;
  struct Purchase {
    const char* key;
    const char* english;
    void (HelloWorld::*action)(eng::Node*);
  };
  const Purchase purchases[] = {{"buy_1000_dollars", "buy 1000$", &HelloWorld::buyMoney1000},
                                {"buy_3000_dollars", "buy 3000$", &HelloWorld::buyMoney3000},
                                {"buy_5000_dollars", "buy 5000$", &HelloWorld::buyMoney5000}};
  // Rows stand at 5/6, 4/6 and 3/6 of the panel height. The third shares its place with the video
  // line added below, so the two cannot both be visible as laid out.
  for (int i = 0; i < 3; ++i) {
    char text[256];
    // Gives, for example, "buy 1000$ (0,99$)"; a translation too long for the buffer is cut at 255
    // bytes.
    std::snprintf(text, sizeof text, "%s (%s)",
                  LocalizedString(purchases[i].key, purchases[i].english).c_str(),
                  prices_[i].c_str());
    // Copied out of the array because the lambda is called after purchases has gone out of scope.
    auto action = purchases[i].action;
    auto item = ui::textItem(text, H / 19, [this, action](eng::Node* s) { (this->*action)(s); });
    ui::shrinkToWidth(item.get(), 0.95f * w);
    item->setPosition(w / 2, h * (5 - i) / 6);
    item->setVisible(false);  // no in-app purchases: built, never shown
    popup.addItem(item);
  }
  auto video = ui::textItem(
      LocalizedString("show_rewarded_ad", "Watch video ad to receive 100 game currency"), H / 19,
      [this](eng::Node* s) { showRewardedVideo(s); });
  ui::shrinkToWidth(video.get(), 0.95f * w);
  video->setPosition(w / 2, h / 2);
  popup.addItem(video);
  // The shop's own coins above its one offer, between the title and the line.
  auto coins = eng::Sprite::create("inn-app.png");
  ui::scaleToHeight(coins.get(), 0.3f * h);
  coins->setPosition(w / 2, 0.72f * h);
  coins->setTag(kShopPictureTag);
  popup.addLabel(coins);
  auto close = ui::textItem(LocalizedString("close", "close"), H / 18,
                            [this](eng::Node* s) { closeLayer(s); });
  close->setPosition(w * 4 / 5, h / 6);
  popup.addItem(close);
  popup.show(this, menu_.get(), kScene, kDialogTag);
}

// Requests the video and shuts the dialog that offered it, without waiting for a result. No money
// is credited here; that is done in rewardPlayer().
void HelloWorld::showRewardedVideo(eng::Node*) {
  adsHelper::showRewardedAd();
  closeLayer(nullptr);
}

void HelloWorld::buyMoney1000(eng::Node*) {}
void HelloWorld::buyMoney3000(eng::Node*) {}
void HelloWorld::buyMoney5000(eng::Node*) {}

// --- the ring-count chooser (RingCountChooser.cpp) ---

void HelloWorld::towerOfHanoiSelect() {
  // rings_ builds the dialog itself, but closing stays with this scene: it gets closeLayer as a
  // callback, along with the menu and the screen height to size by.
  rings_.open(this, menu_.get(), visibleSize.height,
              [this](eng::Node* sender) { closeLayer(sender); });
}

void HelloWorld::minusRings(eng::Node*) {
  rings_.minusRings();
}

void HelloWorld::plusRings(eng::Node*) {
  rings_.plusRings();
}

void HelloWorld::enterTowerOfHanoi(eng::Node*) {
  // A static call: it does not receive rings_, so the number of rings chosen has to reach it by
  // way of shared state.
  RingCountChooser::play();
}
