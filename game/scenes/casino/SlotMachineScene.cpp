#include "game/scenes/casino/SlotMachineScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/Career.h"
#include "game/economy/Dollars.h"
#include "game/economy/Sound.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/CountdownView.h"
#include "game/ui/Pulse.h"
#include "game/ui/Plate.h"
#include "game/ui/SceneKit.h"
#include "game/ui/TopBar.h"
#include "game/ui/WalletView.h"

using game::SceneId;
namespace ui = game::ui;
namespace economy = game::economy;

// init fills these three before it calls setupReels, which reads them for the size and place of
// every cell. The scales stay at 1 if the background picture has no size.
eng::Size visibleSize2;
float scaleX = 1;
float scaleY = 1;

namespace {

constexpr SceneId kScene = SceneId::SlotMachine;

// Depths in the scene.
constexpr int kReelZ = 1;
// Above the reels, so the cabinet picture covers the cells of the strip that lie outside its
// window.
constexpr int kBackgroundZ = 2;
constexpr int kMenuZ = 3;
// Above the menu, so the handle, a menu item, passes behind the face wherever the two overlap.
constexpr int kFaceZ = 4;
constexpr int kTopBarZ = 5;  // auction icon, countdown, result label
constexpr int kPaytableZ = 6;
constexpr int kHandleOrder = 3;  // within the menu

constexpr float kHandleSeconds = 0.2f;  // down, then up again
constexpr float kPullToSpin = 0.4f;     // of the handle's travel: a pull that far spins
constexpr float kTrackTop = 293;        // the track's top, in rows of the cabinet picture
constexpr float kTapSlop = 0.02f;       // of the screen height: a finger that moved less tapped
// The "pays in" window under the reels, in fractions of the screen (the cabinet is stretched to it).
constexpr float kPaysInY = 0.2077f;
constexpr float kPaysInWidth = 0.355f;
constexpr float kPaysInHeight = 0.0586f;
constexpr float kWinScaleSeconds = 1.1f;
constexpr float kNoWinScaleSeconds = 0.1f;
constexpr float kWinScale = 2.2f;  // the result label at its largest, times its resting scale

constexpr const char* kCoin = "audio/coin.wav";
constexpr const char* kCoin2 = "audio/coin2.wav";
constexpr const char* kHandleSound = "audioCasino/slotMachineHandle.wav";
constexpr const char* kStopSound = "audioCasino/slotMachineStop.wav";
constexpr const char* kWonSound = "audioCasino/slotMachineWon.wav";
constexpr const char* kSpinLoop = "audioCasino/slotMachineSpinning.mp3";

// The symbol of each cell code, 1..12.
constexpr const char* kSymbols[slot::kCells] = {"specials/tier11.png",
                                                "specials/tier12.png",
                                                "specials/tier13.png",
                                                "specials/tier21.png",
                                                "specials/tier22.png",
                                                "specials/tier23.png",
                                                "7.png",
                                                "specials/tier24.png",
                                                "specials/tier14.png",
                                                "specials/tier33.png",
                                                "specials/tier34.png",
                                                "cherry.png"};

}  // namespace

eng::ScenePtr slotMachineScene::createScene() {
  return ui::makeScene<slotMachineScene>(kScene);
}

slotMachineScene::slotMachineScene()
    : eng::LayerColor({255, 255, 255, 255}),
      wallet_(kScene, economy::walletCopies(kScene)),
      countdown_(kScene, economy::countdownCopies(kScene), sound2) {}

slotMachineScene::~slotMachineScene() = default;

bool slotMachineScene::init() {
  setKeyReleasedHandler([this](int keyCode) { onKeyReleased(keyCode); });
  visibleSize2 = eng::Director::instance().visibleSize();
  const float w = visibleSize2.width, h = visibleSize2.height;
  setContentSize(visibleSize2);
  wallet_.start();

  // The cabinet, stretched to the screen; the reels show through its window.
  auto background = eng::Sprite::create("slotMachinebackground.png");
  const eng::Size picture = background->getContentSize();
  if (picture.width > 0 && picture.height > 0) {
    scaleX = w / picture.width;
    scaleY = h / picture.height;
  }
  background->setScale(scaleX, scaleY);
  background->setPosition(w / 2, h / 2);
  addChild(background, kBackgroundZ);

  auto face = eng::Sprite::create("slotMachineFace.png");
  face->setScale(scaleX, scaleY);
  face->setPosition(w / 2, h / 2);
  addChild(face, kFaceZ);
  const float faceHeight = ui::displayedHeight(face.get());

  // The lamps over the window and on the sign stay round where the cabinet and
  // its glass are stretched: each is a picture of its own at the height scale,
  // placed where the cabinet (2048 x 1536) and the glass (1200 x 760) keep room
  // for it, counted from their top left.
  auto addLamp = [&](float x, float y, int z) {
    auto lamp = eng::Sprite::create("slotMachineLamp.png");
    lamp->setScale(scaleY);
    lamp->setPosition(x, y);
    addChild(lamp, z);
  };
  for (int i = 0; i < 15; ++i) addLamp((470.0f + 79.0f * float(i)) * scaleX, h - 378 * scaleY, kBackgroundZ);
  for (int k = -4; k <= 4; ++k) addLamp(w / 2 + 48.0f * float(k) * scaleX, h / 2 + (380 - 42) * scaleY, kFaceZ);

  auto handle = eng::MenuItemImage::create("slotMachineHandle.png", "slotMachineHandle.png",
                                           "slotMachineHandle.png",
                                           [this](eng::Node* sender) { spin(sender); });
  handle->setAnchorPoint({0.5f, 0.5f});
  // One scale, the height's, so that the handle keeps its shape on any screen.
  handle->setScale(scaleY);
  handle->setPosition(w - ui::displayedWidth(handle.get()) / 2, h / 2 + faceHeight / 4);
  // Its track behind it, at the same scale and middle; it starts where the
  // cabinet picture leaves room for it near the top.
  auto track = eng::Sprite::create("slotMachineHandleTrack.png");
  track->setAnchorPoint({0.5f, 1});
  track->setScale(scaleY);
  track->setPosition(handle->getPositionX(), h - kTrackTop * scaleY);
  addChild(track, kBackgroundZ);
  handleTravel_ = faceHeight / 2;
  handleRest_ = handle->getPosition();
  handle_ = handle.get();

  // Top right: the auction icon and the countdown left of it.
  auto icon = eng::Sprite::create("auctionWhite.png");
  icon->setAnchorPoint({1, 0.5f});
  ui::scaleToHeight(icon.get(), h / 10);
  icon->setPosition(w, h - ui::displayedHeight(icon.get()) / 2);
  auctionIcon_ = icon.get();
  addChild(icon, kTopBarZ);
  countdown_.setup();
  countdownLabel_ = ui::addCountdownLabel(countdown_, auctionIcon_, this, kTopBarZ);

  // Top left: the wallet and the balance; both open the wallet panel.
  const ui::WalletBar bar =
      ui::makeWalletBar(wallet_, {0, 0}, h, eng::colors::white,
                        [this](eng::Node* sender) { describeWalletCallback(sender); });
  auto walletButton = bar.icon;
  walletButton_ = walletButton.get();
  auto balance = bar.balance;
  balanceLabel_ = balance.get();

  auto spinButton = eng::MenuItemImage::create("bet1.png", "bet1Sel.png", "bet1Dis.png",
                                               [this](eng::Node* sender) { spin(sender); });
  spinButton->setAnchorPoint({0.5f, 0.5f});
  spinButton->setScale(scaleY);
  spinButton->setPosition(w / 2, 7 * h / 8);
  spinButton_ = spinButton.get();

  auto result = eng::Label::createWithTTF("+ 10$", "fonts/Marker Felt.ttf", 80);
  result->setScale(scaleY);
  resultBaseScale_ = scaleY;
  result->setPosition(spinButton->getPosition());
  result->setColor({0, 0, 255});
  result->setVisible(false);
  resultLabel_ = result.get();
  addChild(result, kTopBarZ);
  ui::Plate::behind(resultLabel_);  // blue on the dark wall would not read

  auto close = ui::textItem(LocalizedString("close", "close"), h / 18,
                            [this](eng::Node* sender) { goBack(sender); });
  close->label()->setColor(eng::colors::white);  // light on the dark cabinet
  close->setPosition(w - ui::displayedWidth(close.get()), h / 5);
  closeButton_ = close.get();
  auto paytableButton =
      ui::textItem("?$?", h / 18, [this](eng::Node* sender) { showPaytable(sender); });
  paytableButton->label()->setColor(eng::colors::white);
  paytableButton->setPosition(ui::displayedWidth(paytableButton.get()), h / 5);
  paytableButton_ = paytableButton.get();

  menu_ = eng::Menu::create();
  menu_->addItem(close);
  menu_->addItem(balance);
  menu_->addItem(spinButton);
  menu_->addItem(paytableButton);
  menu_->addItem(handle, kHandleOrder);
  menu_->addItem(walletButton);
  menu_->setPosition(0, 0);
  addChild(menu_, kMenuZ);
  ui::bindShortcuts(SceneId::SlotMachine, [this](ui::Shortcut action) -> eng::MenuItem* {
    return action == ui::Shortcut::Spin ? spinButton_ : nullptr;
  });

  // In front of the menu: a finger on the handle pulls it down with it, and a
  // pull far enough (or a plain tap) spins.
  auto grip = eng::Node::create();
  eng::TouchListener pull;
  pull.onBegan = [this](const eng::Touch& t) { return gripHandle(t); };
  pull.onMoved = [this](const eng::Touch& t) { dragHandle(t); };
  pull.onEnded = [this](const eng::Touch& t) { releaseHandle(t); };
  pull.onCancelled = [this](const eng::Touch&) { dropHandle(); };
  grip->addTouchListener(std::move(pull));
  addChild(grip, kMenuZ);

  // The "pays in" window under the reels shows what the last spin paid.
  auto display = eng::LayerColor::create(
      {20, 10, 14, 255}, eng::Size(kPaysInWidth * w, kPaysInHeight * h));
  display->setPosition((0.5f - kPaysInWidth / 2) * w, (kPaysInY - kPaysInHeight / 2) * h);
  addChild(display, kBackgroundZ);
  auto paysIn = eng::Label::createWithTTF("", "fonts/DIGITALDREAM.ttf", 60);
  paysIn->setAnchorPoint({0.5f, 0.5f});
  paysIn->setColor({242, 201, 76});
  paysIn->setPosition(w / 2, (kPaysInY + 0.006f) * h);  // clear of the window's words
  paysInLabel_ = paysIn.get();
  paysInHeight_ = 1.15f * kPaysInHeight * h;  // the face's box is taller than its digits
  addChild(paysIn, kBackgroundZ);
  ui::showBalance(wallet_, balanceLabel_, walletButton_);
  wallet_.setOnChanged([this] {
    // During a spin the controls stay off, whatever the balance does.
    if (phase_ == Phase::Idle) followBalance();
  });
  followBalance();

  setupReels();

  // The paytable: the scene's own panel, hidden until "?$?".
  auto paytable = eng::Layer::create();
  const eng::Size panel(7 * w / 8, 2 * h / 3);
  paytable->setContentSize(panel);
  paytable->setPosition((w - panel.width) / 2, (h - panel.height) / 2);
  paytable->setVisible(false);
  // The panel takes the screen's shape (as wide as the rows' picture would be
  // drawn with the background's two scales); the rows keep their own shape, at
  // the background's height scale.
  auto table = eng::Sprite::create("slotMachinePaytable.png");
  const eng::Size rows = table->getContentSize();
  const eng::Size board(rows.width * scaleX, rows.height * scaleY);
  auto panelShape = eng::DrawNode::create();
  panelShape->drawPolygon(ui::roundedRectOutline(board, 60 * scaleY, 16), eng::Color4F{0.18f, 0.04f, 0.13f, 1},
                      12 * scaleY, eng::Color4F{0.95f, 0.79f, 0.3f, 1});
  panelShape->setPosition((panel.width - board.width) / 2, (panel.height - board.height) / 2);
  paytable->addChild(panelShape, 0);
  table->setScale(scaleY);
  table->setPosition(panel.width / 2, panel.height / 2);
  paytable->addChild(table, 1);
  // The title in the band the picture leaves free at its top.
  auto title = ui::systemLabel(LocalizedString("paytable", "paytable"));
  title->setColor({242, 201, 76});
  ui::fitText(title.get(), 80 * scaleY, 0.6f * board.width, 0.6f * board.width);
  title->setPosition(panel.width / 2, panel.height / 2 + (rows.height / 2 - 69) * scaleY);
  paytable->addChild(title, 1);
  auto paytableClose = ui::textItem(LocalizedString("close", "close"), h / 18,
                                    [this](eng::Node* sender) { closeLayer(sender); });
  paytableClose->setPosition(panel.width - ui::displayedWidth(paytableClose.get()),
                             2 * paytableClose->getContentSize().height);
  paytableClose_ = paytableClose.get();
  auto paytableMenu = eng::Menu::create({paytableClose});
  paytableMenu->setPosition(0, 0);
  paytable->addChild(paytableMenu, 2);
  paytable_ = paytable.get();
  addChild(paytable, kPaytableZ);

  for (const char* effect : {kCoin, kCoin2, kHandleSound, kStopSound, kWonSound}) {
    eng::audio().preloadEffect(effect);
  }
  // The spin loop waits on the background-music channel, paused at its start.
  eng::Audio& audio = eng::audio();
  audio.preloadBackgroundMusic(kSpinLoop);
  audio.playBackgroundMusic(kSpinLoop, true);
  audio.rewindBackgroundMusic();
  audio.pauseBackgroundMusic();

  frameClock_.reset();
  millis2 = 0;
  scheduleUpdate();
  return true;
}

void slotMachineScene::setupReels() {
  const float w = visibleSize2.width, h = visibleSize2.height;
  auto probe = eng::Sprite::create("slot.jpg");
  const eng::Size cell = probe->getContentSize();
  const float cellWidth = cell.width * scaleX, cellHeight = cell.height * scaleY;
  reels_ = std::make_unique<slot::SlotReels>(cellHeight, h);
  // Each symbol sits on its cell and turns with it. It is drawn as the cell's
  // neighbour rather than its child: all 36 cells first (one picture, one draw),
  // then the symbols of each code together, so a spinning frame needs 13 draws
  // instead of 72.
  for (int n = 1; n <= slot::kReels; ++n) {
    const float x = w / 2 + static_cast<float>(n - 2) * cellWidth;
    auto& cells = reelCells_[static_cast<size_t>(n - 1)];
    cells.clear();
    for (const slot::Cell& c : reels_->reel(n).cells()) {
      auto sprite = eng::Sprite::create("slot.jpg");
      sprite->setTag(c.code);
      sprite->setScale(scaleX, scaleY);
      sprite->setRotationX(c.tilt);
      sprite->setPosition(x, c.y);
      addChild(sprite, kReelZ, c.code);
      cells.push_back(sprite);
    }
  }
  for (int code = 1; code <= slot::kCells; ++code) {
    for (int n = 1; n <= slot::kReels; ++n) {
      eng::Sprite* cellSprite =
          reelCells_[static_cast<size_t>(n - 1)][static_cast<size_t>(code - 1)].get();
      auto symbol = eng::Sprite::create(kSymbols[code - 1]);
      // As high as the cell's picture, in the cell's own height scale on both
      // axes: on a wide screen the cells stretch, the symbols keep their shape.
      const float height = symbol->getContentSize().height;
      const float fit = height > 0 ? cell.height / height : 1.0f;
      symbol->setScale(scaleY * fit);
      symbol->setRotationX(cellSprite->getRotationX());
      symbol->setPosition(cellSprite->getPosition());
      addChild(symbol, kReelZ);
      reelSymbols_[static_cast<size_t>(n - 1)].push_back(symbol);
    }
  }
}

// Copies the model's heights and tilts to reel n's sprites; x never changes. The symbols are not
// children of their cells, so both must be moved or they would drift apart.
void slotMachineScene::showCells(int n) {
  const auto& cells = reels_->reel(n).cells();
  auto& sprites = reelCells_[static_cast<size_t>(n - 1)];
  auto& symbols = reelSymbols_[static_cast<size_t>(n - 1)];
  for (size_t i = 0; i < cells.size() && i < sprites.size() && i < symbols.size(); ++i) {
    sprites[i]->setPositionY(cells[i].y);
    sprites[i]->setRotationX(cells[i].tilt);
    symbols[i]->setPositionY(cells[i].y);
    symbols[i]->setRotationX(cells[i].tilt);
  }
}

// --- a spin ---

void slotMachineScene::spin(eng::Node*) {
  if (phase_ != Phase::Idle || pinigu2 < slot::kSpinCost) return;
  economy::playSound(kScene, kHandleSound);
  wallet_.add(-slot::kSpinCost);
  phase_ = Phase::HandlePull;
  spinButton_->setVisible(false);
  spinButton_->setEnabled(false);
  handle_->setEnabled(false);
  showPaysIn("");
  slot::SlotReels::armForcedWin();
  game::career::slotSpun(eng::settings(), slot::kSpinCost);
  resetMoney(false, 0);  // the stake is saved at once, silently (the record with it)
  // Down to the foot of its pull (from wherever the finger left it) and up again.
  handle_->stopAllActions();
  handle_->runAction(
      eng::sequence({eng::moveTo(kHandleSeconds, {handleRest_.x, handleRest_.y - handleTravel_}),
                     eng::moveTo(kHandleSeconds, handleRest_),
                     eng::callFunc([this] { reelStart(); })}));
}

void slotMachineScene::showPaysIn(const std::string& amount) {
  paysInLabel_->setString(amount);
  if (!amount.empty()) {
    ui::scaleToHeight(paysInLabel_, paysInHeight_);
    ui::shrinkToWidth(paysInLabel_, 0.9f * kPaysInWidth * visibleSize2.width);
  }
}

// --- pulling the handle by hand ---

bool slotMachineScene::gripHandle(const eng::Touch& touch) {
  if (!menu_->isEnabled() || !handle_->isEnabled() || phase_ != Phase::Idle) return false;
  if (!handle_->isVisibleOnScreen() || !handle_->containsWorldPoint(touch.location)) return false;
  gripStart_ = touch.location;
  gripped_ = true;
  pulled_ = 0;
  handle_->selected();  // pressed, as the menu would show it
  return true;
}

void slotMachineScene::dragHandle(const eng::Touch& touch) {
  if (!gripped_) return;
  pulled_ = std::clamp(gripStart_.y - touch.location.y, 0.0f, handleTravel_);
  handle_->setPosition(handleRest_.x, handleRest_.y - pulled_);
}

void slotMachineScene::releaseHandle(const eng::Touch& touch) {
  if (!gripped_) return;
  gripped_ = false;
  handle_->unselected();
  const float moved = std::hypot(touch.location.x - gripStart_.x, touch.location.y - gripStart_.y);
  const bool tap = moved < kTapSlop * visibleSize2.height &&
                   handle_->containsWorldPoint(touch.location);
  if ((tap || pulled_ >= kPullToSpin * handleTravel_) && menu_->isEnabled() &&
      handle_->isEnabled()) {
    spin(handle_);
    return;
  }
  dropHandle();
}

void slotMachineScene::dropHandle() {
  gripped_ = false;
  if (handle_->isSelected()) handle_->unselected();
  // Let go before the pull was long enough: it springs back.
  handle_->stopAllActions();
  handle_->runAction(eng::moveTo(kHandleSeconds / 2, handleRest_));
}

void slotMachineScene::reelStart() {
  phase_ = Phase::Spinning;
  if (sound2) eng::audio().resumeBackgroundMusic();
  // Sets the three spin times above zero, which makes spinning() true and so lets update begin to
  // move the reels.
  reels_->start();
}

void slotMachineScene::onReelStopped(int n) {
  economy::playSound(kScene, kStopSound);
  if (n == 3) {
    eng::audio().pauseBackgroundMusic();  // also with sound off
    checkWinnings();
  }
}

void slotMachineScene::checkWinnings() {
  phase_ = Phase::Result;
  const slot::Payout payout = slot::checkWinnings(
      reels_->reel(1).reelResult, reels_->reel(2).reelResult, reels_->reel(3).reelResult);
  wonRound_ = payout.wonRound;
  wallet_.add(payout.amount);
  game::career::slotPaid(eng::settings(), payout.amount);
  // A win is saved the moment it is credited, silently, with the record: a
  // player who leaves, is killed or goes to the background while the label
  // shows keeps it. The coin sounds when the label has shrunk again.
  if (payout.amount != 0) resetMoney(false, 0);
  char text[32];
  std::snprintf(text, sizeof text, "+ %i$", payout.amount);
  resultLabel_->setString(text);
  if (wonRound_) showPaysIn(dollars(payout.amount));
  const float seconds = wonRound_ ? kWinScaleSeconds : kNoWinScaleSeconds;
  if (wonRound_) {
    resultLabel_->setVisible(true);
    economy::playSound(kScene, kWonSound);
  }
  // Grows to 2.2 times its own scale and back to it, whatever the screen's size.
  const float base = resultBaseScale_;
  resultLabel_->runAction(
      eng::sequence({eng::scaleTo(seconds, kWinScale * base), eng::scaleTo(seconds, base),
                     eng::callFunc([this] { endOfSpin(); })}));
}

void slotMachineScene::endOfSpin() {
  resultLabel_->setVisible(false);
  spinButton_->setVisible(true);
  phase_ = Phase::Idle;
  // Losing the last coin leaves the bet button visible but disabled, and the handle disabled with
  // it.
  followBalance();
  // The win is already saved; the coin marks the end of its show. A spin
  // that won nothing changed nothing since its stake was saved.
  if (wonRound_) resetMoney(false, 2);
}

void slotMachineScene::followBalance() {
  // Matches the test in spin only while a spin costs 1. At a cost of 5, a balance of 3 would
  // enable controls that spin then ignores, so the two must change together.
  const bool money = pinigu2 > 0;
  spinButton_->setEnabled(money);
  handle_->setEnabled(money);
}

// --- frame ---

void slotMachineScene::update(float dt) {
  ui::pulseOpacity(spinButton_, pulseRising_, dt);
  if (reels_->spinning()) {
    const slot::SlotReels::Frame frame = reels_->update(dt);
    // All sprites are moved before any stop is handled, so a reel already stands at its snapped
    // position when its stop sound plays and the payout is shown.
    for (int n = 1; n <= slot::kReels; ++n) showCells(n);
    for (int n = 1; n <= slot::kReels; ++n) {
      if (frame.stopped[n - 1]) onReelStopped(n);
    }
  }
  // Countdown and wallet advance by the same milliseconds in every phase, whether or not the reels
  // turn.
  const int64_t ms = frameClock_.take(dt);
  countdown_.tick(ms);
  wallet_.onlineStep(ms);
}

// --- panels and ways out ---

void slotMachineScene::showPaytable(eng::Node*) {
  menu_->setEnabled(false);
  paytable_->setVisible(true);
  closeButton_->setVisible(false);  // the panel's own "close" is the one to take
}

void slotMachineScene::closeLayer(eng::Node*) {
  ui::closeLayer(kScene, this, menu_.get());
  paytable_->setVisible(false);
  closeButton_->setVisible(true);
}

void slotMachineScene::describeWalletCallback(eng::Node*) {
  ui::openWalletDialog(wallet_, this, menu_.get(), false, {}, [this] { closeLayer(nullptr); });
}

void slotMachineScene::goBack(eng::Node*) {
  // The spin loop occupies the music channel from init on, paused or playing, so it is ended
  // before the scene changes.
  eng::audio().stopBackgroundMusic();
  ui::switchScene(kScene, SceneId::MainMenu);
}

void slotMachineScene::onKeyReleased(int keyCode) {
  // The paytable is the scene's own panel rather than a dialog: the back key
  // closes it the way its "close" does.
  if (ui::isBackKey(keyCode) && paytable_->isVisible()) {
    closeLayer(nullptr);
    // Ends the key's handling here; otherwise the same press would go on to the general back
    // handling, which is given goBack.
    return;
  }
  ui::handleBackKey(kScene, keyCode, this, menu_.get(), [this] { goBack(nullptr); });
}

// --- wallet and countdown ---

void slotMachineScene::resetMoney(bool stamp, int kind) {
  wallet_.resetMoney(stamp, kind);
}

void slotMachineScene::getOfflineMoney() {
  wallet_.getOfflineMoney();
  countdown_.setup();
}

// False during the handle pull and the result, when no reel has time left. The test of reels_
// allows a call before setupReels has created them.
bool slotMachineScene::wantsSpinSound() const {
  return sound2 && reels_ && reels_->spinning();
}

void slotMachineScene::showNotification() {
  economy::scheduleWaitingReminder("baggage auction is waiting for you");
}

void slotMachineScene::cancelNotification() {
  economy::cancelWaitingReminder();
}
