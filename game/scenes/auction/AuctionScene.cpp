#include "game/scenes/auction/AuctionScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/content/ContentTables.h"
#include "game/content/Pictures.h"
#include "game/economy/Career.h"
#include "game/economy/Dollars.h"
#include "game/economy/Sound.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostServices.h"
#include "game/scenes/auction/AuctionState.h"
#include "game/scenes/auction/Bidding.h"
#include "game/ui/Pulse.h"
#include "game/ui/SceneKit.h"
#include "game/ui/TopBar.h"
#include "game/ui/WalletView.h"

using game::SceneId;
namespace ui = game::ui;

namespace {

constexpr float kGateSeconds = 1.35f;   // the gate rolls up or down
constexpr float kGateToBidding = 1.4f;  // from the gate's start to the bidding (or the train)
constexpr float kTrainSeconds = 2.2f;
constexpr float kTrainToGate = 2.3f;
constexpr int kGateZ = 20;
constexpr int kBackgroundZ = 21;
constexpr int kBidderZ = 50;
constexpr int kMenuZ = 60;
constexpr eng::Color3B kStampRed{190, 20, 30};

}  // namespace

eng::ScenePtr AuctionScene::createScene() {
  return ui::makeScene<AuctionScene>(SceneId::Auction);
}

AuctionScene::AuctionScene()
    : eng::LayerColor({255, 255, 255, 255}),
      wallet_(SceneId::Auction, game::economy::walletCopies(SceneId::Auction)) {}

AuctionScene::~AuctionScene() = default;

// The wait is an action of this node, so stopAllActions also cancels what was to follow; goHome
// depends on that.
void AuctionScene::after(float seconds, std::function<void()> fn) {
  runAction(eng::sequence({eng::delay(seconds), eng::callFunc(std::move(fn))}));
}

// Searches by number because makeOpponentBit shuffles bidders_, so a place in the list says
// nothing about who stands there.
Opponent* AuctionScene::bidder(int n) const {
  for (const auto& b : bidders_)
    if (b->number() == n) return b.get();
  return nullptr;
}

// Numbers outside 1 to 4 give null instead of reading past the array.
eng::Node* AuctionScene::gate(int n) const {
  return n >= 1 && n <= 4 ? gates_[n] : nullptr;
}

bool AuctionScene::init() {
  // One more auction in the career record, saved with the fresh lot record:
  // storages never generated or never knocked down read as not bought.
  game::career::auctionEntered(eng::settings());
  const bool hintDue = game::career::takeFirstAuctionHint(eng::settings());
  lot::resetLotRecord();

  setKeyReleasedHandler([this](int key) { onKeyReleased(key); });
  adsHelper::setAdMobBannerHidden();

  visible_ = eng::Director::instance().visibleSize();
  const float W = visible_.width, H = visible_.height;
  setContentSize(visible_);
  scaleX4 = W / 2048;
  scaleY4 = H / 1536;
  wallet_.start();
  wallet_.setOnChanged([this] { updateBetButton(); });
  totalBagsBought = game::settingKeys::readTotalBagsBought(eng::settings());

  // The menu: wallet, money, bet, pause.
  menu_ = eng::Menu::create();
  const ui::WalletBar bar =
      ui::makeWalletBar(wallet_, {0, 0}, H, eng::colors::black,
                        [this](eng::Node* sender) { describeWalletCallback(sender); });
  auto walletButton = bar.icon;
  walletButton_ = walletButton;
  auto moneyLabel = bar.balance;
  moneyLabel_ = moneyLabel;
  auto bet = eng::MenuItemImage::create("makeBet.png", "makeBetSel.png", "makeBetDis.png",
                                        [this](eng::Node* sender) { makeBet(sender); });
  bet->setAnchorPoint({0.5f, 0.5f});
  bet->setScale(scaleY4);
  bet->setPosition(W / 2, 7 * H / 8);
  bet->setEnabled(pinigu4 >= 1);
  betButton_ = bet;
  auto pauseButton = eng::MenuItemImage::create("pauseBtn.png", "pauseBtnSel.png",
                                                [this](eng::Node* sender) { pause(sender); });
  pauseButton->setScale(walletButton->getScale());
  pauseButton->setAnchorPoint({1.0f, 0.5f});
  pauseButton->setPosition(W, H - ui::displayedHeight(pauseButton.get()) / 2);
  pauseButton_ = pauseButton;
  menu_->addItem(walletButton);
  menu_->addItem(moneyLabel);
  menu_->addItem(bet);
  menu_->addItem(pauseButton);
  menu_->setFirstFocus({bet});
  addChild(menu_, kMenuZ);
  ui::bindShortcuts(SceneId::Auction, [&](ui::Shortcut action) -> eng::MenuItem* {
    if (action == ui::Shortcut::Bid) return bet.get();
    if (action == ui::Shortcut::Pause) return pauseButton.get();
    return nullptr;
  });
  ui::showBalance(wallet_, moneyLabel.get(), walletButton.get());

  if (hintDue) showBidHint();

  // The clock face: nine 300 x 300 frames of "ticker.png", row by row.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      clockFrames_.emplace_back(300.0f * column, 300.0f * row, 300.0f, 300.0f);
  clockFace_ = eng::Sprite::create("ticker.png", clockFrames_[0]);
  clockFace_->setAnchorPoint({0.5f, 0.5f});
  clockFace_->setScale(bet->getScaleX(), bet->getScaleY());
  clockFace_->setPosition(bet->getPosition());
  addChild(clockFace_, kClockFaceZ, 0);

  // Storage 1 on screen, storage 2 waiting off the right edge.
  buildStorage(1, 0);
  buildStorage(2, W);

  bagazu = lot::drawStorageCount();
  currentBag = 1;

  // The six bidders, retracted in their rows. A placard keeps its shape on a
  // wide screen (one scale for both axes), and a leader's, shown whole at its
  // edge, stands on the wall beside the door without reaching into the opening
  // where the lot lies.
  const eng::Node* opening = getChildByTag(21);
  const float wall =
      opening ? (W - opening->getContentSize().width * opening->getScaleX()) / 2 : W;
  for (int n = 1; n <= 6; ++n) {
    auto b = Opponent::create(n);
    if (!b) continue;
    b->setAnchorPoint({0.5f, 0.5f});
    const float width = b->getContentSize().width;
    b->setScale(width > 0 ? std::min(scaleY4, wall / width) : scaleY4);
    const float h = b->getContentSize().height * b->getScaleY();
    const float rowY = n <= 2 ? H / 2 + 1.1f * h : (n <= 4 ? H / 2 : H / 2 - 1.1f * h);
    b->setPosition(b->retractedX(W), rowY);
    addChild(b, kBidderZ, n);
    bidders_.push_back(b);
  }
  for (auto& b : bidders_) b->setMaxBit(dideliu_daiktu_garaze_vertes[1]);

  priceLabel_ = eng::Label::createWithTTF("0$", "fonts/Marker Felt.ttf", 66);
  priceLabel_->setAnchorPoint({0.5f, 0.5f});
  const Opponent* first = bidder(1);
  const float firstHeight = first ? ui::displayedHeight(first) : H / 8;
  ui::scaleToHeight(priceLabel_.get(), 0.9f * firstHeight);
  priceLabel_->setColor({0, 200, 0});
  priceLabel_->setPosition(W / 2, first ? first->getPositionY() : H / 2);
  priceLabel_->setVisible(false);
  addChild(priceLabel_, kBidderZ);

  // Under the price while it is the player's: a light caption on a dark strip.
  const ui::Caption caption =
      ui::darkCaption(LocalizedString("your_bid", "your bid"), H / 20, W / 3, {170, 255, 170});
  leadCaption_ = caption.node;
  const float stripH = caption.node->getContentSize().height;
  leadCaption_->setPosition(W / 2, priceLabel_->getPositionY() -
                                       ui::displayedHeight(priceLabel_.get()) / 2 - stripH / 2);
  leadCaption_->setVisible(false);
  addChild(leadCaption_, kBidderZ);

  for (const char* file :
       {"audio/gate_open.wav", "audio/gate_close.wav", "audio/coin.wav", "audio/auctioneer.mp3",
        "audio/Wood_Hit.wav", "audio/CASH1.WAV", "audio/HEY_1.WAV", "audio/HEY_2.WAV",
        "audio/HEY_3.WAV", "audio/HEY_4.WAV", "audio/HEY_5.WAV", "audio/HEY_6.WAV",
        "audio/CLICK18C.WAV"})
    eng::audio().preloadEffect(LocalizedAsset(file));

  playerWinning = false;
  phase_ = Phase::GateOpening;
  biddingTime = bidding::kClockMs;
  playerBit = 0;
  scheduleOpponentBid(bidding::kFirstBidMs);
  scheduleUpdate();
  after(0.6f, [this] { openGates(); });
  return true;
}

// Tags are 10 + n for the background, 20 + n for the interior and n for the gate. Bidders and the
// clock face use small tags as well, so gates and bidders are found through gates_ and bidder()
// instead of by tag.
void AuctionScene::buildStorage(int n, float left) {
  const float H = visible_.height;
  auto background = eng::Sprite::create("background_storage.png");
  const eng::Size size = background->getContentSize();
  // A picture without a size keeps the earlier scale instead of dividing by zero.
  if (size.width > 0 && size.height > 0) {
    scaleX4_1 = visible_.width / size.width;
    scaleY4_1 = H / size.height;
  }
  background->setScale(scaleX4_1, scaleY4_1);
  background->setAnchorPoint({0.0f, 0.0f});
  background->setPosition(left, 0);
  addChild(background, kBackgroundZ, 10 + n);
  // With a width of 2048, storage 1 is centred at 1024 and one waiting at the right edge at 3072.
  const float centreX = left + size.width * scaleX4_1 / 2;

  auto interior = eng::Sprite::create("inside.png");
  interior->setScale(scaleX4_1, scaleY4_1);
  interior->setAnchorPoint({0.5f, 0.5f});
  interior->setPosition(centreX, H / 2);
  addChild(interior, 1, 20 + n);
  travelling_.push_back(background);
  travelling_.push_back(interior);

  // The interior must already be a child: placeThing finds it by tag and takes its size and scale
  // to place the contents.
  setupStorage(n);

  auto gate = eng::Sprite::create("gate.png");
  gate->setScale(scaleX4_1, scaleY4_1);
  gate->setAnchorPoint({0.5f, 0.5f});
  gate->setPosition(centreX, H / 2);
  addChild(gate, kGateZ, n);
  // A plain pointer that owns nothing; moveTrain clears it when the gate is removed.
  gates_[n] = gate.get();
  travelling_.push_back(gate);
}

// --- lots ---

void AuctionScene::setupStorage(int n) {
  // Building a storage wipes the current price and lead, even for one off screen, so it must not
  // happen while bidding is running.
  playerWinning = false;
  playerBit = 0;
  dideliu_daiktu_garaze_vertes[n] = lot::generateStorage(n, *this);
}

void AuctionScene::setupBag(int box, int n) {
  lot::setupBag(box, n, pinigu4);
}

eng::NodePtr AuctionScene::placeThing(int n, const std::string& picture, int column, int slot,
                                      float pictureScale) {
  eng::Node* interior = getChildByTag(20 + n);
  // A storage built off screen while another is on the block gets its picture
  // in a later frame, one picture a frame, so the frame that builds it stays short.
  auto sprite = deferPictures_ ? std::make_shared<eng::Sprite>() : eng::Sprite::create(picture);
  if (deferPictures_) pendingPictures_.push_back({sprite, picture});
  if (!interior) return sprite;
  const lot::Placement p = lot::placeInStorage(slot, column, interior->getContentSize(),
                                               interior->getScaleX(), interior->getScaleY());
  // The slot's share of the screen's height, and across the picture widened back
  // to its true shape (it is drawn narrow): a box stays a box on every screen,
  // where the storage around it stretches.
  const float scale = p.scale * scaleY4 * pictureScale;
  sprite->setScale(scale * kWideArt, scale);
  sprite->setAnchorPoint(p.anchor);
  sprite->setPosition(convertToNodeSpace(interior->convertToWorldSpace(p.position)));
  addChild(sprite, p.z);
  return sprite;
}

void AuctionScene::putBox(int n, int picture, int column, int slot, int box) {
  char file[40];
  std::snprintf(file, sizeof file, "boxes/box_%i.png", picture);
  travelling_.push_back(placeThing(n, file, column, slot));
  setupBag(box, n);
  lot::recordBoxPicture(n, box, picture);
}

void AuctionScene::putBigItem(int n, int picture, int column, int slot, int place) {
  char file[40];
  std::snprintf(file, sizeof file, "itemsBig/%i.png", picture);
  // The extra factor makes a picture of kBigItemPictureHeight come out kBigItemStorageHeight tall
  // before the storage's own scaling.
  travelling_.push_back(
      placeThing(n, file, column, slot, kBigItemStorageHeight / kBigItemPictureHeight));
  lot::recordBigItemPicture(n, place, picture);
}

// --- bidding ---

// The chant stops by dying away over a few milliseconds, never mid-sample. It
// starts again at every bid and four seconds after one; the file opens with a
// short silence, so the player's click or the bidder's shout that comes with
// the restart is heard on its own, and its patter has ended before the next
// restart is due.
void AuctionScene::stopChant() {
  if (auctioneerSoundId != 0) eng::audio().fadeOutEffect(auctioneerSoundId, kChantFadeMs);
  auctioneerSoundId = 0;
}

void AuctionScene::restartChant() {
  stopChant();
  auctioneerSoundId =
      game::economy::playSound(SceneId::Auction, LocalizedAsset("audio/auctioneer.mp3"));
}

// Holds one pending bid: a second call replaces the delay of the first.
void AuctionScene::scheduleOpponentBid(int delayMs) {
  opponentBitTime = delayMs;
  opponentBit = true;
}

void AuctionScene::showBidHint() {
  // In the band at the top, between the bet button and the pause button:
  // an arrow pointing at the bet button and the words, clear of everything else.
  const float W = visible_.width, H = visible_.height;
  const float bandY = H - H / 20;
  const float left = W / 2 + ui::displayedWidth(betButton_.get()) / 2 + W / 80;
  const float right = W - ui::displayedWidth(pauseButton_.get()) - W / 40;
  if (right <= left) return;
  // Dark red on the light band, like a note pinned to the board.
  const eng::Color4F ink{150 / 255.0f, 32 / 255.0f, 40 / 255.0f, 1.0f};
  auto hint = eng::Node::create();
  const float arrow = H / 28;
  auto triangle = eng::DrawNode::create();
  triangle->drawPolygon({{0, 0}, {arrow, arrow * 0.7f}, {arrow, -arrow * 0.7f}}, ink, 0, ink);
  hint->addChild(triangle);
  // A long wording takes more lines in the band rather than shrinking: of one,
  // two or three lines, the one that shows the words largest. Never taller than
  // the light band, though: below it lies the dark wall, where the red would not read.
  const float room = right - left - 1.5f * arrow;
  const float band = 0.95f * H / 10;
  const std::string text = LocalizedString("tap_to_bid", "tap to bid");
  std::string best = ui::wrapText(text, band / 3, room);
  float bestLine = 0;
  for (int lines = 1; lines <= 3; ++lines) {
    const float line = std::min(H / 20, band / float(lines));
    const std::string wrapped = ui::wrapText(text, line, room);
    if (1 + std::count(wrapped.begin(), wrapped.end(), '\n') > lines) continue;
    auto probe = ui::systemLabel(wrapped);
    ui::scaleToHeight(probe.get(), line * float(lines));
    ui::shrinkToWidth(probe.get(), room);
    const float shown = ui::displayedHeight(probe.get()) / float(lines);
    if (shown > bestLine + 0.5f) {
      best = wrapped;
      bestLine = shown;
    }
  }
  auto words = ui::systemLabel(best);
  words->setColor({150, 32, 40});
  words->setAnchorPoint({0, 0.5f});
  const int lines = 1 + int(std::count(best.begin(), best.end(), '\n'));
  ui::scaleToHeight(words.get(), std::min(H / 20, band / float(lines)) * float(lines));
  ui::shrinkToWidth(words.get(), room);
  words->setPosition(1.5f * arrow, 0);
  hint->addChild(words);
  hint->setPosition(left, bandY);
  hint->setOpacity(250);
  addChild(hint, kMenuZ);
  bidHint_ = hint;
}

void AuctionScene::updateBetButton() {
  // The price must be below the balance: at 100 with 100 in the wallet the button is off.
  betButton_->setEnabled(pinigu4 > 0 && playerBit < pinigu4);
}

void AuctionScene::makeBet(eng::Node*) {
  if (playerWinning || biddingTime <= 0 || isHalted()) return;
  // The first bid is made: the hint has done its job.
  if (bidHint_) {
    bidHint_->removeFromParent();
    bidHint_.reset();
  }
  stopChant();
  game::economy::playSound(SceneId::Auction, "audio/CLICK18C.WAV");
  restartChant();
  playerBit = bidding::playerBidPrice(playerBit, pinigu4);
  playerWinning = true;
  priceLabel_->setString(dollars(playerBit));
  showPlayerLead(true);
  biddingTime = bidding::kClockMs;
  for (auto& b : bidders_) {
    if (b->getWinning()) {
      b->setWinning(false);
      b->retract();
    }
  }
  if (bidding::anyoneAbove(bidders_, playerBit)) scheduleOpponentBid(bidding::drawScheduleDelay());
  betButton_->setEnabled(playerBit < pinigu4);
  betButton_->setVisible(false);
}

void AuctionScene::makeOpponentBit() {
  if (!bidding::anyoneAbove(bidders_, playerBit)) return;
  restartChant();
  bidding::shuffleBidders(bidders_);
  const auto bid = bidding::opponentBid(bidders_, playerBit, [](OpponentPtr& b) { b->retract(); });
  // Only the leader is still willing: nobody answers until the player bids.
  if (bid.bidder < 0) return;
  Opponent& bidder = *bidders_[static_cast<size_t>(bid.bidder)];
  playerBit = bid.price;
  bidder.setLabelText(playerBit);
  char hey[32];
  std::snprintf(hey, sizeof hey, "audio/HEY_%i.WAV", bidder.number());
  game::economy::playSound(SceneId::Auction, LocalizedAsset(hey));
  bidder.show();
  if (bid.scheduleNext) scheduleOpponentBid(bidding::drawScheduleDelay());
  biddingTime = bidding::kClockMs;
  showPlayerLead(false);
  playerWinning = false;
  betButton_->setVisible(true);
  betButton_->setEnabled(playerBit < pinigu4);
}

// --- frame ---

void AuctionScene::update(float dt) {
  // The bet button breathes between 150 and 250.
  ui::pulseOpacity(betButton_.get(), pulseRising_, dt);
  if (bidHint_) ui::pulseOpacity(bidHint_.get(), hintRising_, dt);

  // Stands outside the halted check, so waiting pictures keep loading during a pause or a storage
  // change.
  if (!pendingPictures_.empty()) {
    pendingPictures_.front().first->setPicture(pendingPictures_.front().second);
    pendingPictures_.erase(pendingPictures_.begin());
  }

  const int d = static_cast<int>(frameClock_.take(dt));
  if (!isHalted()) {
    // Tested before the frame's time is taken off, so the knock-down comes one frame after the
    // clock runs out. With 10 ms left and a 16 ms frame the clock goes to -6, and an opponent due
    // in that same frame can still bid and refill it.
    if (biddingTime <= 0) {
      knockDown();
    } else {
      biddingTime -= d;
      updateTicker();
      if (opponentBit) {
        opponentBitTime -= d;
        if (opponentBitTime < 1) {
          opponentBit = false;
          makeOpponentBit();
        }
      }
    }
  }
  // Runs while bidding is halted too, so the wallet keeps earning during a pause.
  wallet_.onlineStep(d);
}

void AuctionScene::updateTicker() {
  const int frame = bidding::tickerFrame(biddingTime);
  // Returning on an unchanged frame makes the steps below run once per frame change instead of on
  // every update.
  if (frame < 0 || clockFace_->getTag() == frame) return;
  clockFace_->setTextureRect(clockFrames_[static_cast<size_t>(frame)]);
  clockFace_->setTag(frame);
  if (frame == 1) reconcileBidders();
  if (frame == 5) restartChant();
}

// Brings each stand in line with its bidder's winning flag: a winner not yet standing out is shown
// again with the current price, and a loser not drawn in is retracted.
void AuctionScene::reconcileBidders() {
  for (auto& b : bidders_) {
    if (b->getWinning()) {
      if (!b->standsShown()) {
        b->setLabelText(playerBit);
        b->show();
      }
    } else if (!b->standsRetracted()) {
      b->retract();
    }
  }
}

// --- storage change ---

void AuctionScene::openGates() {
  phase_ = Phase::GateOpening;
  if (eng::Node* g = gate(currentBag)) {
    const float openY = visible_.height / 2 + 6.0f / 7.0f * ui::displayedHeight(g);
    g->runAction(eng::moveTo(kGateSeconds, {visible_.width / 2, openY}));
  }
  game::economy::playSound(SceneId::Auction, "audio/gate_open.wav");
  after(kGateToBidding, [this] {
    biddingTime = bidding::kClockMs;
    phase_ = Phase::Bidding;
    // With the pause panel open the bidding waits for "continue".
    if (!paused_) restartChant();
  });
}

void AuctionScene::knockDown() {
  phase_ = Phase::KnockedDown;
  stopChant();
  if (playerWinning) {
    game::economy::playSound(SceneId::Auction, "audio/CASH1.WAV");
    stampSold();
  } else {
    game::economy::playSound(SceneId::Auction, "audio/Wood_Hit.wav");
    if (eng::Node* g = gate(currentBag))
      g->runAction(eng::moveTo(kGateSeconds, {visible_.width / 2, visible_.height / 2}));
    game::economy::playSound(SceneId::Auction, "audio/gate_close.wav");
  }
  after(kGateToBidding, [this] { moveTrain(); });
}

void AuctionScene::showPlayerLead(bool leads) {
  priceLabel_->setVisible(leads);
  leadCaption_->setVisible(leads);
}

void AuctionScene::stampSold() {
  // A paper stamp over the storage just bought, with the promise that it is
  // opened once the auction is over; it leaves with the storage on the train.
  const float W = visible_.width, H = visible_.height;
  auto stamp = eng::Node::create();
  auto words = ui::systemLabel(LocalizedString("sold_to_you", "SOLD TO YOU"));
  words->setColor(kStampRed);
  ui::scaleToHeight(words.get(), H / 9);
  ui::shrinkToWidth(words.get(), 0.5f * W);
  auto line = ui::systemLabel(LocalizedString("opened_at_the_end", "opened when the auction ends"));
  line->setColor({40, 40, 40});
  ui::scaleToHeight(line.get(), H / 22);
  ui::shrinkToWidth(line.get(), 0.5f * W);
  const float pad = H / 40;
  const float width = std::max(ui::displayedWidth(words.get()), ui::displayedWidth(line.get())) +
                      4 * pad;
  const float height = ui::displayedHeight(words.get()) + ui::displayedHeight(line.get()) + 3 * pad;
  auto paper = eng::DrawNode::create();
  const eng::Color4F cream{250 / 255.0f, 244 / 255.0f, 228 / 255.0f, 1.0f};
  const eng::Color4F red{kStampRed.r / 255.0f, kStampRed.g / 255.0f, kStampRed.b / 255.0f, 1.0f};
  const float x = width / 2, y = height / 2;
  paper->drawPolygon({{-x, -y}, {x, -y}, {x, y}, {-x, y}}, cream, pad / 3, red);
  stamp->addChild(paper);
  words->setPosition(0, y - pad - ui::displayedHeight(words.get()) / 2);
  stamp->addChild(words, 1);
  line->setPosition(0, -y + pad + ui::displayedHeight(line.get()) / 2);
  stamp->addChild(line, 1);
  stamp->setPosition(W / 2, 0.4f * H);
  stamp->setRotation(-8);
  stamp->setScale(1.6f);
  stamp->runAction(eng::scaleTo(0.15f, 1.0f));
  addChild(stamp, kBidderZ + 1);
  travelling_.push_back(stamp);
  soldStamp_ = stamp;
}

void AuctionScene::settleKnockedDown() {
  auto& store = eng::settings();
  if (playerWinning) {
    wallet_.add(-playerBit);
    resetMoney(false, 0);
    store.setBool(game::settingKeys::storageWon(currentBag), true);
    store.setInt(game::settingKeys::storagePrice(currentBag), playerBit);
    game::career::storageBought(store, playerBit);
    if (totalBagsBought <= 999) {
      ++totalBagsBought;
      store.setInt(game::settingKeys::kTotalBagsBought, totalBagsBought);
    }
  } else {
    store.setBool(game::settingKeys::storageWon(currentBag), false);
  }
  store.flush();
}

void AuctionScene::moveTrain() {
  phase_ = Phase::TrainMoving;
  settleKnockedDown();

  if (currentBag >= bagazu) {
    phase_ = Phase::Leaving;
    adsHelper::setAdMobBannerVisible();
    after(0.22f, [] { ui::switchScene(SceneId::Auction, SceneId::Reveal); });
    return;
  }

  betButton_->setEnabled(pinigu4 > 0);
  ++currentBag;
  playerBit = 0;
  showPlayerLead(false);
  betButton_->setVisible(true);
  playerWinning = false;
  for (auto& b : bidders_) {
    b->setMaxBit(dideliu_daiktu_garaze_vertes[currentBag]);
    if (b->getWinning()) {
      b->setWinning(false);
      b->retract();
    }
  }
  scheduleOpponentBid(bidding::drawScheduleDelay());
  if (currentBag % 2 == 1) {
    adsHelper::setAdMobBannerHidden();
  } else {
    adsHelper::setAdMobBannerVisible();
  }
  for (auto& sprite : travelling_) {
    sprite->stopAllActions();
    sprite->runAction(eng::moveBy(kTrainSeconds, {-visible_.width, 0}));
  }
  after(kTrainToGate, [this] {
    std::vector<eng::NodePtr> staying;
    for (auto& sprite : travelling_) {
      if (sprite->getPositionX() < 0) {
        for (auto& g : gates_)
          if (g == sprite.get()) g = nullptr;
        sprite->removeFromParent(true);
      } else {
        staying.push_back(sprite);
      }
    }
    travelling_ = std::move(staying);
    // The pictures of the storage that left go with it.
    if (eng::Director::instance().hasRenderer())
      eng::Director::instance().renderer().releaseUnusedTextures();
    if (currentBag < bagazu) {
      deferPictures_ = true;
      buildStorage(currentBag + 1, visible_.width);
      deferPictures_ = false;
    }
    openGates();
  });
}

// --- pause panel ---

void AuctionScene::pause(eng::Node*) {
  if (paused_) return;
  stopChant();
  paused_ = true;
  menu_->setEnabled(false);
  ui::Popup popup = ui::Popup::create(ui::Dialog::AuctionPause);
  const float w = popup.size().width, h = popup.size().height, H = visible_.height;
  auto on = eng::MenuItemSprite::create(eng::Sprite::create("sounds.png", {0, 0, 192, 192}),
                                        eng::Sprite::create("sounds.png", {0, 0, 192, 192}),
                                        nullptr, nullptr);
  auto off = eng::MenuItemSprite::create(eng::Sprite::create("sounds.png", {192, 0, 192, 192}),
                                         eng::Sprite::create("sounds.png", {192, 0, 192, 192}),
                                         nullptr, nullptr);
  auto toggle =
      eng::MenuItemToggle::create([this](eng::Node* sender) { soundOnOff(sender); }, {on, off});
  toggle->setSelectedIndex(sound4 ? 0 : 1);
  toggle->setAnchorPoint({0.5f, 0.5f});
  ui::scaleToHeight(on.get(), h / 4);
  ui::scaleToHeight(off.get(), h / 4);
  toggle->setPosition(w / 2, 4 * h / 5);
  popup.addItem(toggle);
  auto exit = ui::textItem(LocalizedString("exit_auction", "exit auction"), H / 18,
                           [this](eng::Node* sender) { goHome(sender); });
  exit->setPosition(w / 2, h / 2);
  popup.addItem(exit);
  auto cont = ui::textItem(LocalizedString("continue", "continue"), H / 18,
                           [this](eng::Node* sender) { resume(sender); });
  cont->setPosition(w / 2, h / 5);
  popup.addItem(cont);
  popup.show(this, menu_.get(), SceneId::Auction, kPauseTag);
}

void AuctionScene::resume(eng::Node*) {
  paused_ = false;
  // "continue" during a knock-down or a storage change keeps the bidding
  // halted until the next gate has opened; the gate starts the chant then.
  if (phase_ == Phase::Bidding) restartChant();
  menu_->setEnabled(true);
  if (getChildByTag(kPauseTag)) removeChildByTag(kPauseTag, true);
}

void AuctionScene::goHome(eng::Node*) {
  // The storage on the block is not sold; one already knocked down is, even
  // when the player leaves before the train has moved.
  const bool knockedDown = phase_ == Phase::KnockedDown;
  stopAllActions();
  if (knockedDown) settleKnockedDown();
  phase_ = Phase::Leaving;
  adsHelper::setAdMobBannerVisible();
  after(0.6f, [] { ui::switchScene(SceneId::Auction, SceneId::Reveal); });
}

void AuctionScene::soundOnOff(eng::Node*) {
  sound4 = !sound4;
  eng::settings().setBool(game::settingKeys::kSound, sound4);
  eng::settings().flush();
}

// --- wallet ---

void AuctionScene::describeWalletCallback(eng::Node*) {
  ui::openWalletDialog(wallet_, this, menu_.get(), false, {}, [this] { closeLayer(nullptr); });
}

void AuctionScene::closeLayer(eng::Node*) {
  // With the pause panel still open the menu stays disabled, and resume enables it.
  if (!paused_) menu_->setEnabled(true);
  if (getChildByTag(kWalletDialogTag)) removeChildByTag(kWalletDialogTag, true);
}

void AuctionScene::resetMoney(bool stamp, int kind) {
  wallet_.resetMoney(stamp, kind);
}

void AuctionScene::getOfflineMoney() {
  wallet_.getOfflineMoney();
}

void AuctionScene::onKeyReleased(int keyCode) {
  ui::handleBackKey(
      SceneId::Auction, keyCode, this, menu_.get(),
      [this] {
        // The back key first opens the pause panel, and pressed again there it leaves the auction
        // like the exit item.
        if (paused_) {
          goHome(nullptr);
        } else {
          pause(nullptr);
        }
      },
      [this] { closeLayer(nullptr); });
}
