#include "game/scenes/casino/BlackJackScene.h"

#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/Career.h"
#include "game/economy/Dollars.h"
#include "game/economy/Sound.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/casino/Card.h"
#include "game/ui/CountdownView.h"
#include "game/ui/Plate.h"
#include "game/ui/SceneKit.h"
#include "game/ui/TopBar.h"
#include "game/ui/WalletView.h"

using game::SceneId;
namespace ui = game::ui;
namespace economy = game::economy;
using Phase = blackJackScene::Phase;

namespace {

constexpr SceneId kScene = SceneId::BlackJack;
constexpr int kBackgroundZ = 1;
constexpr int kTopBarZ = 2;
constexpr int kMenuZ = 2;
constexpr int kCardZ = 3;  // cards lie above the menu; a card's own depth is 3 + its place

constexpr float kPause = 0.65f;     // between the cards of the deal, and after the hole card turns
constexpr float kLastPause = 1.3f;  // from the deal's last card to the player's turn
constexpr float kFlight = 0.6f;     // a card from the deck to its side
constexpr float kHalfTurn = 0.3f;   // a quarter turn about the vertical axis; two fill a flight
constexpr float kFanMove = 0.25f;   // a card to its place in the fan
constexpr float kDealerThinks = 0.3f;
constexpr float kToStack = 0.2f;     // the shuffle's flight back to the deck
constexpr float kResultGrow = 1.2f;  // the result label grows, then shrinks back, this long each
constexpr float kResultScale = 2.2f;

constexpr const char* kCoin = "audio/coin.wav";
constexpr const char* kCoin2 = "audio/coin2.wav";
constexpr const char* kShuffle = "audioCasino/SHUFFLE.WAV";
constexpr const char* kCardFlip = "audioCasino/cardFlip.wav";

constexpr eng::Color3B kBlue{0, 0, 255};

// Every card on the table is one: the lists hold them as nodes for the rules.
blackjack::Card& cardOf(const eng::NodePtr& node) {
  return static_cast<blackjack::Card&>(*node);
}

// Reads scaleY1, so it may be called only after init has taken that scale from the background.
std::shared_ptr<eng::Label> totalLabel() {
  auto label = eng::Label::createWithTTF("0", "fonts/Marker Felt.ttf", 80);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setScale(2 * scaleY1);
  label->setVisible(false);
  return label;
}

}  // namespace

eng::ScenePtr blackJackScene::createScene() {
  return ui::makeScene<blackJackScene>(kScene);
}

blackJackScene::blackJackScene()
    : eng::LayerColor({0, 0, 0, 255}),
      wallet_(kScene, economy::walletCopies(kScene)),
      countdown_(kScene, economy::countdownCopies(kScene), sound3) {}

blackJackScene::~blackJackScene() = default;

bool blackJackScene::init() {
  setKeyReleasedHandler([this](int keyCode) { onBackKey(keyCode); });
  const eng::Director& director = eng::Director::instance();
  visibleSize3 = director.visibleSize();
  const float w = visibleSize3.width, h = visibleSize3.height;
  setContentSize(visibleSize3);
  wallet_.start();

  // The table, stretched to the screen; cards and chips scale with it.
  auto background = eng::Sprite::create("blackJackBackground.jpg");
  const eng::Size picture = background->getContentSize();
  if (picture.width > 0 && picture.height > 0) {
    scaleX1 = w / picture.width;
    scaleY1 = h / picture.height;
  }
  background->setScale(scaleX1, scaleY1);
  background->setPosition(w / 2, h / 2);
  addChild(background, kBackgroundZ);
  // On the table, at its height scale on both axes so that they keep their shape
  // where the table is stretched: the shoe's place under the deck, and the suits
  // printed along the player's edge (their middle 116 of the table's 1536 lines
  // above its foot).
  auto shoe = eng::Sprite::create("blackJackShoe.png");
  shoe->setScale(scaleY1);
  shoe->setPosition(blackjack::stackPosition(0, visibleSize3));
  addChild(shoe, kBackgroundZ);
  auto suits = eng::Sprite::create("blackJackSuits.png");
  suits->setScale(scaleY1);
  suits->setPosition(w / 2, 116 * scaleY1);
  addChild(suits, kBackgroundZ);

  // Top bar, right: the auction icon and the countdown left of it.
  auto icon = eng::Sprite::create(economy::countdownRow(kScene).icon);
  icon->setAnchorPoint({1, 0.5f});
  ui::scaleToHeight(icon.get(), h / 10);
  icon->setPosition(w, h - ui::displayedHeight(icon.get()) / 2);
  addChild(icon, kTopBarZ);
  countdown_.setup();
  countdownLabel_ = ui::addCountdownLabel(countdown_, icon.get(), this, kTopBarZ);

  // Top bar, left: the wallet and the balance; both open the wallet panel.
  const ui::WalletBar bar =
      ui::makeWalletBar(wallet_, {0, 0}, h, eng::colors::white,
                        [this](eng::Node* sender) { describeWalletCallback(sender); });
  walletButton_ = bar.icon;
  balance_ = bar.balance;

  // The three chips along the top, 5 in the middle.
  struct Chip {
    int stake;
    const char *normal, *pressed, *disabled;
    void (blackJackScene::*action)(eng::Node*);
  };
  auto chip = [this](const Chip& c) {
    auto item = eng::MenuItemImage::create(
        c.normal, c.pressed, c.disabled,
        [this, action = c.action](eng::Node* sender) { (this->*action)(sender); });
    item->setAnchorPoint({0.5f, 0.5f});
    item->setScale(scaleY1);
    item->setEnabled(blackjack::canBet(c.stake, pinigu3));
    return item;
  };
  bet5_ = chip({5, "bet5.png", "bet5Sel.png", "bet5Dis.png", &blackJackScene::bet5});
  bet5_->setPosition(w / 2, 7 * h / 8);
  bet1_ = chip({1, "bet1.png", "bet1Sel.png", "bet1Dis.png", &blackJackScene::bet1});
  bet1_->setPosition(w / 2 - 1.1f * ui::displayedWidth(bet1_.get()), 7 * h / 8);
  bet10_ = chip({10, "bet10.png", "bet10Sel.png", "bet10Dis.png", &blackJackScene::bet10});
  bet10_->setPosition(w / 2 + 1.1f * ui::displayedWidth(bet10_.get()), 7 * h / 8);

  // The result of a game shows on the 5 chip.
  resultLabel_ = eng::Label::createWithTTF("+5$", "fonts/Marker Felt.ttf", 80);
  resultLabel_->setAnchorPoint({0.5f, 0.5f});
  resultScale_ = bet5_->getScaleY();
  resultLabel_->setScale(resultScale_);
  resultLabel_->setPosition(bet5_->getPosition());
  resultLabel_->setColor(kBlue);
  resultLabel_->setVisible(false);
  addChild(resultLabel_, kResultZ);
  ui::Plate::behind(resultLabel_.get());  // red or blue on the felt and the cards would not read

  // Under the chips while they wait for a stake: what to do with them.
  const ui::Caption invite = ui::darkCaption(
      LocalizedString("place_your_bet", "tap a chip to place your bet"), h / 18, 0.6f * w,
      eng::colors::white);
  betInvite_ = invite.node;
  betInvite_->setPosition(w / 2, 7 * h / 8 - 0.75f * ui::displayedHeight(bet5_.get()) -
                                     invite.node->getContentSize().height / 2);
  addChild(betInvite_, kTopBarZ);

  close_ = ui::textItem(LocalizedString("close", "close"), h / 18,
                        [this](eng::Node* sender) { goBack(sender); });
  close_->label()->setColor(eng::colors::white);  // white on the baize, like the balance
  close_->setPosition(w - 1.5f * ui::displayedWidth(close_.get()), h / 5);

  // Hit and, left of it, stand; shown only in the player's turn.
  auto hit = eng::MenuItemImage::create("flipCardButton.png", "flipCardButtonSel.png",
                                        [this](eng::Node* sender) {
                                          if (phase_ == Phase::PlayerTurn) flipPlayerCard(sender);
                                        });
  hit->setAnchorPoint({0.5f, 0.5f});
  hit->setScale(scaleY1);
  hit->setPosition(2 * w / 3, h / 2);
  auto stand =
      eng::MenuItemImage::create("foldButton.png", "foldButtonSel.png", [this](eng::Node* sender) {
        if (phase_ == Phase::PlayerTurn) foldPlayerCard(sender);
      });
  stand->setAnchorPoint({0.5f, 0.5f});
  stand->setScale(scaleY1);
  stand->setPosition(hit->getPositionX() - 1.1f * ui::displayedWidth(stand.get()), h / 2);
  for (auto* button : {hit.get(), stand.get()}) {
    button->setVisible(false);
    button->setOpacity(250);
  }
  hit_ = hit;
  stand_ = stand;

  menu_ = eng::Menu::create({close_, balance_, bet1_, bet5_, bet10_, hit_, stand_, walletButton_});
  menu_->setPosition(0, 0);
  addChild(menu_, kMenuZ);
  ui::bindShortcuts(SceneId::BlackJack, [this](ui::Shortcut action) -> eng::MenuItem* {
    switch (action) {
      case ui::Shortcut::Hit:
        return hit_.get();
      case ui::Shortcut::Stand:
        return stand_.get();
      case ui::Shortcut::Bet1:
        return bet1_.get();
      case ui::Shortcut::Bet5:
        return bet5_.get();
      case ui::Shortcut::Bet10:
        return bet10_.get();
      default:
        return nullptr;
    }
  });
  ui::showBalance(wallet_, balance_.get(), walletButton_.get());
  wallet_.setOnChanged([this] { updateBetButtons(); });

  playerLabel_ = totalLabel();
  playerLabel_->setPosition(w / 5, h / 4);
  addChild(playerLabel_, kTopBarZ);
  dealerLabel_ = totalLabel();
  dealerLabel_->setPosition(w / 5, 3 * h / 4);
  addChild(dealerLabel_, kTopBarZ);
  for (eng::Label* total : {playerLabel_.get(), dealerLabel_.get()}) ui::Plate::behind(total);

  for (const char* effect : {kCoin, kCoin2, kShuffle, kCardFlip}) {
    eng::audio().preloadEffect(effect);
  }

  deck_.reserve(55);
  playerHand_.reserve(55);
  dealerHand_.reserve(55);
  setupDeck();
  frameClock_.reset();
  millis3 = 0;
  scheduleUpdate();
  return true;
}

// The countdown and the wallet advance by the same millisecond step, so take is called once a
// frame and its result shared.
void blackJackScene::update(float dt) {
  const int64_t ms = frameClock_.take(dt);
  countdown_.tick(ms);
  wallet_.onlineStep(ms);
}

eng::MenuItem* blackJackScene::betButton(int stake) const {
  switch (stake) {
    case 1:
      return bet1_.get();
    case 5:
      return bet5_.get();
    case 10:
      return bet10_.get();
    default:
      return nullptr;
  }
}

// --- the deck ---

void blackJackScene::setupDeck() {
  for (const blackjack::CardFace& face : blackjack::deckOrder()) addCard(face.picture, face.code);
  shuffleDeck();
}

void blackJackScene::addCard(const std::string& picture, int code) {
  auto card = blackjack::Card::create(picture, code);
  // The table's height scale on both axes: a card keeps its shape on a wide
  // screen, where the table itself is stretched.
  card->setScale(scaleY1);
  card->setPosition(blackjack::stackPosition(0, visibleSize3));
  addChild(card, kCardZ);
  deck_.push_back(card);
}

void blackJackScene::shuffleDeck() {
  phase_ = Phase::Shuffling;
  setPlayButtons(false, hit_->isEnabled());
  showBetButtons(true);
  for (eng::Label* label : {playerLabel_.get(), dealerLabel_.get()}) {
    label->setVisible(false);
    label->setString("0");
  }
  deck_ = blackjack::drawOrder(blackjack::gatherCards(dealerHand_, playerHand_, deck_));
  for (size_t t = 0; t < deck_.size(); ++t) {
    blackjack::Card& card = cardOf(deck_[t]);
    if (card.getTag() == blackjack::kLowAce) card.setTag(blackjack::kAce);
    card.setLocalZOrder(kCardZ + static_cast<int>(t));
    card.setRotationY(0);
    card.showBack();
    card.stopAllActions();
    auto move = eng::moveTo(kToStack, blackjack::stackPosition(t, visibleSize3));
    if (t + 1 == deck_.size()) {
      // The deck is whole again once its top card lies on it.
      card.runAction(eng::sequence({move, eng::callFunc([this] {
                                      if (phase_ == Phase::Shuffling) phase_ = Phase::Betting;
                                    })}));
    } else {
      card.runAction(move);
    }
  }
  economy::playSound(kScene, kShuffle);
}

// --- betting and the deal ---

void blackJackScene::bet1(eng::Node*) {
  bet(1);
}
void blackJackScene::bet5(eng::Node*) {
  bet(5);
}
void blackJackScene::bet10(eng::Node*) {
  bet(10);
}

void blackJackScene::bet(int stake) {
  if (phase_ != Phase::Betting && phase_ != Phase::Shuffling) return;
  betSum = stake;
  showStake(stake);
  startGame();
}

void blackJackScene::showStake(int stake) {
  // In the top band between the wallet and the countdown, clear of the
  // dealer's cards: the chip staked and its amount, until the result.
  if (stake_) stake_->removeFromParent();
  const float w = visibleSize3.width, h = visibleSize3.height;
  stake_ = eng::Node::create();
  auto chip = eng::Sprite::create(stake == 1 ? "bet1.png" : stake == 5 ? "bet5.png" : "bet10.png");
  ui::scaleToHeight(chip.get(), h / 12);
  const float chipW = ui::displayedWidth(chip.get());
  const ui::Caption words = ui::darkCaption(
      LocalizedString("stake", "stake") + " " + dollars(stake), h / 18, 0.4f * w,
      eng::colors::white);
  const float wordsW = words.node->getContentSize().width;
  const float gap = h / 60;
  const float left = -(chipW + gap + wordsW) / 2;
  chip->setPosition(left + chipW / 2, 0);
  words.node->setPosition(left + chipW + gap + wordsW / 2, 0);
  stake_->addChild(chip);
  stake_->addChild(words.node);
  stake_->setPosition(w / 2, h - h / 16);
  addChild(stake_, kTopBarZ);
}

// Leaving Betting and Shuffling first makes bet ignore further taps. The label colours are reset
// because a bust in the last game leaves a total red.
void blackJackScene::startGame() {
  phase_ = Phase::Dealing;
  showBetButtons(false);
  for (eng::Label* label : {playerLabel_.get(), dealerLabel_.get()}) {
    label->setVisible(true);
    label->setColor(eng::colors::white);
  }
  playerSum = 0;
  dealerSum = 0;
  resetMoney(false, 0);
  auto player = [this] { flipPlayerCard(nullptr); };
  auto dealer = [this] { flipDealerCard(); };
  // Cards go player, dealer, player, dealer. A flight of 0.6 s fits in the 0.65 s pause, so each
  // card lands before the next leaves. The last pause of 1.3 s also covers the hole card's 0.25 s
  // move in the fan, so it lies still before it can be turned.
  runAction(eng::sequence({eng::callFunc(player), eng::delay(kPause), eng::callFunc(dealer),
                           eng::delay(kPause), eng::callFunc(player), eng::delay(kPause),
                           eng::callFunc(dealer), eng::delay(kLastPause),
                           eng::callFunc([this] { endOfDeal(); })}));
}

// A two-card 21 goes straight to the dealer's turn, which is why foldPlayerCard also accepts the
// phase Dealing. The play buttons are then never shown in that game.
void blackJackScene::endOfDeal() {
  if (blackjack::standsAtEndOfDeal(playerSum)) {
    foldPlayerCard(nullptr);
    return;
  }
  phase_ = Phase::PlayerTurn;
  setPlayButtons(true, hit_->isEnabled());
}

// Takes the top card, the back of deck_, and puts it in the hand at once, because count needs it
// there for the ace rule. Returns null on an empty deck, and the callers then stop.
eng::NodePtr blackJackScene::dealTo(blackjack::CardList& hand) {
  if (deck_.empty()) return nullptr;
  eng::NodePtr card = deck_.back();
  deck_.pop_back();
  hand.push_back(card);
  return card;
}

std::function<void()> blackJackScene::count(Side side, eng::Node& card) {
  const bool player = side == Side::Player;
  int& total = player ? playerSum : dealerSum;
  total = blackjack::countCard(card, total);
  if (player) {
    checkPlayerAce();
  } else {
    checkDealerAce();
  }
  // The rules count the card now; the table shows the total once the card's
  // face is up, so that it never counts a card the player cannot see.
  eng::Label* label = player ? playerLabel_.get() : dealerLabel_.get();
  return [label, shown = total] {
    if (blackjack::isBust(shown)) label->setColor({255, 0, 0});
    label->setString(std::to_string(shown));
  };
}

void blackJackScene::checkPlayerAce() {
  playerSum = blackjack::demoteAces(playerHand_, playerSum);
}

void blackJackScene::checkDealerAce() {
  dealerSum = blackjack::demoteAces(dealerHand_, dealerSum);
}

void blackJackScene::flyAndTurn(blackjack::Card& card, eng::Vec2 to, bool faceDown,
                                std::function<void()> landed, std::function<void()> faceShown) {
  card.stopAllActions();
  card.runAction(eng::spawn(
      {eng::moveTo(kFlight, to),
       eng::sequence({eng::rotateYTo(kHalfTurn, 90), eng::callFunc([&card, faceDown, faceShown] {
                        if (faceDown) return;
                        card.showFace();
                        if (faceShown) faceShown();
                      }),
                      eng::rotateYTo(kHalfTurn, 0), eng::callFunc(std::move(landed))})}));
}

// --- the player's turn ---

void blackJackScene::flipPlayerCard(eng::Node*) {
  economy::playSound(kScene, kCardFlip);
  setPlayButtons(hit_->isVisible(), false);
  eng::NodePtr card = dealTo(playerHand_);
  if (!card) return;
  auto showTotal = count(Side::Player, *card);
  if (blackjack::standsAfterHit(playerSum, playerHand_.size())) foldPlayerCard(nullptr);
  const eng::Size v = visibleSize3;
  flyAndTurn(
      cardOf(card), {3 * v.width / 4, v.height / 4}, false, [this] { allignPlayerCards(); },
      showTotal);
}

void blackJackScene::foldPlayerCard(eng::Node*) {
  if (phase_ != Phase::Dealing && phase_ != Phase::PlayerTurn) return;
  if (dealerHand_.empty()) return;
  phase_ = Phase::DealerTurn;
  setPlayButtons(false, hit_->isEnabled());
  economy::playSound(kScene, kCardFlip);
  blackjack::Card& hole = cardOf(dealerHand_.back());
  auto showTotal = count(Side::Dealer, hole);
  hole.stopAllActions();
  hole.runAction(eng::sequence({eng::rotateYTo(kHalfTurn, 90), eng::callFunc([&hole, showTotal] {
                                  hole.showFace();
                                  showTotal();
                                }),
                                eng::rotateYTo(kHalfTurn, 0), eng::delay(kPause),
                                eng::callFunc([this] { thinkDealer(); })}));
}

// --- the dealer's turn ---

void blackJackScene::flipDealerCard() {
  economy::playSound(kScene, kCardFlip);
  setPlayButtons(hit_->isVisible(), false);
  eng::NodePtr card = dealTo(dealerHand_);
  if (!card) return;
  // The dealer's second card is the hole card: face down and not counted yet.
  const bool hole = dealerHand_.size() == 2;
  std::function<void()> showTotal;
  if (!hole) showTotal = count(Side::Dealer, *card);
  const eng::Size v = visibleSize3;
  flyAndTurn(
      cardOf(card), {3 * v.width / 4, 3 * v.height / 4}, hole, [this] { allignDealerCards(); },
      showTotal);
}

// One step of the dealer's loop, which runs through callbacks: flipDealerCard, landing, layOut,
// then back here. At 16 another card is taken; at 17 or more, bust included, the game is settled.
// The dealer draws even after the player is bust, which is how both sides can end up over 21.
void blackJackScene::thinkDealer() {
  if (phase_ != Phase::DealerTurn) return;
  if (blackjack::dealerTakesCard(dealerSum)) {
    flipDealerCard();
  } else {
    checkWhoWon();
  }
}

// --- the fans ---

void blackJackScene::allignPlayerCards() {
  layOut(playerHand_, visibleSize3.height / 4, false);
}

void blackJackScene::allignDealerCards() {
  // The first two landings belong to the deal and must not start the dealer's decisions; the
  // turned hole card calls thinkDealer itself. From the third card on, each landing leads to the
  // next decision.
  layOut(dealerHand_, 3 * visibleSize3.height / 4, dealerHand_.size() >= 3);
}

// Every card moves again, because each new card changes the spacing of the whole fan. The width is
// read from the last card and used for all, so the cards must share one displayed size.
void blackJackScene::layOut(blackjack::CardList& hand, float y, bool dealerDecidesAfter) {
  if (!hand.empty()) {
    const eng::Node& last = *hand.back();
    const std::vector<float> xs = blackjack::fanXs(hand.size(), visibleSize3.width,
                                                   last.getContentSize().width * last.getScaleX());
    for (size_t i = 0; i < hand.size(); ++i) {
      eng::Node& card = *hand[i];
      card.stopAllActions();
      auto move = eng::moveTo(kFanMove, {xs[i], y});
      // Only the last card carries the callback, so thinkDealer runs once per new card, 0.25 + 0.3
      // = 0.55 s after the landing.
      if (dealerDecidesAfter && i + 1 == hand.size()) {
        card.runAction(eng::sequence(
            {move, eng::delay(kDealerThinks), eng::callFunc([this] { thinkDealer(); })}));
      } else {
        card.runAction(move);
      }
      card.setLocalZOrder(kCardZ + static_cast<int>(i));
    }
  }
  // Ends the lock set when a card was dealt. Visibility is passed through unchanged, so buttons
  // hidden by foldPlayerCard stay hidden.
  setPlayButtons(hit_->isVisible(), true);
}

// --- the result ---

int blackJackScene::checkWinnings() const {
  return blackjack::checkWinnings(playerSum, dealerSum, betSum, playerHand_.size());
}

void blackJackScene::checkWhoWon() {
  phase_ = Phase::Result;
  const int amount = checkWinnings();
  wallet_.add(amount);
  // The career record counts the game; it is saved with the settled money below.
  using game::career::BlackJackOutcome;
  const BlackJackOutcome outcome = amount > 0   ? BlackJackOutcome::Won
                                   : amount < 0 ? BlackJackOutcome::Lost
                                                : BlackJackOutcome::Pushed;
  game::career::blackJackSettled(eng::settings(), outcome);
  resultLabel_->setColor(blackjack::resultColour(amount));
  resultLabel_->setString(blackjack::resultText(amount));
  if (stake_) stake_->setVisible(false);  // the result takes its place
  // The word for the amount, in the middle of the table between the two
  // hands: the amount itself stands on the 5 chip, where a dealer's hand of
  // three cards reaches up to it and no room is left beside it.
  if (outcome_) outcome_->removeFromParent();
  const blackjack::OutcomeText word =
      blackjack::outcomeText(blackjack::outcomeOf(amount, playerSum));
  const float w = visibleSize3.width, h = visibleSize3.height;
  // As wide as the felt between the deck and its mirror on the right allows.
  const float deckRight =
      blackjack::stackPosition(0, visibleSize3).x +
      (deck_.empty() ? 0.0f : ui::displayedWidth(deck_.back().get()) / 2);
  const ui::Caption caption = ui::darkCaption(LocalizedString(word.key, word.english), h / 12,
                                              2 * (w / 2 - deckRight - h / 40),
                                              eng::colors::white);
  outcome_ = caption.node;
  outcome_->setPosition(w / 2, h / 2);
  addChild(outcome_, kResultZ);
  resetMoney(false, amount > 0 ? 2 : 0);
  resultLabel_->setScale(resultScale_);
  resultLabel_->setVisible(true);
  resultLabel_->runAction(eng::sequence({eng::scaleTo(kResultGrow, kResultScale * resultScale_),
                                         eng::scaleTo(kResultGrow, resultScale_), eng::hide(),
                                         eng::callFunc([this] {
                                           if (outcome_) outcome_->setVisible(false);
                                           shuffleDeck();
                                         })}));
}

// --- buttons ---

void blackJackScene::updateBetButtons() {
  // Changes only the enabled state, while showBetButtons changes only visibility. A balance change
  // during a game therefore cannot bring hidden chips back.
  bet1_->setEnabled(blackjack::canBet(1, pinigu3));
  bet5_->setEnabled(blackjack::canBet(5, pinigu3));
  bet10_->setEnabled(blackjack::canBet(10, pinigu3));
}

void blackJackScene::showBetButtons(bool shown) {
  for (auto* chip : {bet1_.get(), bet5_.get(), bet10_.get()}) chip->setVisible(shown);
  betInvite_->setVisible(shown);
  if (shown && stake_) {
    stake_->removeFromParent();
    stake_.reset();
  }
}

// Sets both properties on both buttons, so a caller that wants to change just one passes the
// current value of the other, read from hit_.
void blackJackScene::setPlayButtons(bool shown, bool enabled) {
  for (auto* button : {hit_.get(), stand_.get()}) {
    button->setVisible(shown);
    button->setEnabled(enabled);
  }
}

// --- wallet, countdown, ways out ---

void blackJackScene::getOfflineMoney() {
  wallet_.getOfflineMoney();
  countdown_.setup();
  wallet_.refreshDisplay();
  updateBetButtons();
}

void blackJackScene::resetMoney(bool stamp, int kind) {
  wallet_.resetMoney(stamp, kind);
}

void blackJackScene::describeWalletCallback(eng::Node*) {
  ui::openWalletDialog(wallet_, this, menu_.get(), false, {}, [this] { closeLayer(nullptr); });
}

void blackJackScene::closeLayer(eng::Node*) {
  ui::closeLayer(kScene, this, menu_.get());
}

void blackJackScene::goBack(eng::Node*) {
  // The scene stops with the switch: a game under way is abandoned, unsettled.
  ui::switchScene(kScene, SceneId::MainMenu);
}

void blackJackScene::onBackKey(int keyCode) {
  ui::handleBackKey(kScene, keyCode, this, menu_.get());
}

void blackJackScene::showNotification() {
  economy::scheduleWaitingReminder("baggage auction is waiting for you");
}

void blackJackScene::cancelNotification() {
  economy::cancelWaitingReminder();
}
