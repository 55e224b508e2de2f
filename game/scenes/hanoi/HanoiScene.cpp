#include "game/scenes/hanoi/HanoiScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "engine/nodes/Label.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/economy/Career.h"
#include "game/economy/Sound.h"
#include "game/i18n/LocalizedString.h"
#include "game/ui/CountdownView.h"
#include "game/ui/SceneKit.h"
#include "game/ui/Stars.h"

using game::SceneId;
using game::hanoi::Tower;
namespace ui = game::ui;
namespace economy = game::economy;
namespace hanoi = game::hanoi;
namespace settingKeys = game::settingKeys;

int32_t viso_ziedu = 0;
int32_t moves = 0;
int32_t paimtasZiedas = 0;
eng::Vec2 returnPosition;

namespace {

constexpr SceneId kScene = SceneId::Hanoi;
constexpr const char* kSheet = "tires.png";
constexpr float kBoardHeight = 960;  // the sheet is drawn for a screen this tall
constexpr float kTowerTopGap = 79;   // from the top of the screen to the towers' tops, of 960
constexpr float kLeaveDelay = 1.0f;  // a finished game shows its last move this long
constexpr float kShakeReturn = 0.12f;  // a wrongly dropped ring back to its place
constexpr float kShakeStep = 0.04f;    // then a quarter of its shake
constexpr int kMenuZ = 15;
constexpr int kGripZ = kMenuZ + 1;  // the rings' touches, in front of the menu
constexpr int kStarsZ = 50;         // the rating above the rings and buttons

// Rectangles of the sheet (x, y from its top left, width, height).
const eng::Rect kRingRects[hanoi::kMaxRings + 1] = {
    {},
    {0, 0, 440, 120},
    {440, 0, 400, 110},
    {0, 120, 360, 100},
    {360, 120, 320, 90},
    {680, 120, 280, 80},
    {0, 220, 240, 70},
    {240, 220, 200, 60},
    {440, 220, 160, 50},
};
const eng::Rect kTowerRect{0, 290, 54, 700};       // the left and the middle tower
const eng::Rect kGoalTowerRect{54, 290, 54, 700};  // the right-hand tower

constexpr const char* kUp = "audioHanoi/up.WAV";
constexpr const char* kDown = "audioHanoi/down.WAV";
constexpr const char* kWrong = "audioHanoi/wrong.WAV";
constexpr const char* kFound = "audioHanoi/found_sound.wav";

float halfHeight(const eng::Node* n) {
  return ui::displayedHeight(n) / 2;
}

}  // namespace

HanoiScene::HanoiScene()
    : wallet_(kScene, economy::walletCopies(kScene)),
      countdown_(kScene, economy::countdownCopies(kScene), soundH) {}

eng::ScenePtr HanoiScene::createScene() {
  return ui::makeScene<HanoiScene>(kScene);
}

bool HanoiScene::init() {
  setKeyReleasedHandler([this](int keyCode) {
    if (leaving_ || !ui::isBackKey(keyCode)) return;
    leaving_ = ui::handleBackKey(kScene, keyCode, this, menu_.get());
  });
  // Tower keys, while the board is in play.
  setKeyPressedHandler([this](int keyCode) {
    ui::Shortcut action;
    if (!ui::shortcutFor(kScene, keyCode, action) || leaving_ || rulesOpen() ||
        state_ == State::Finished || state_ == State::Dragging) {
      return false;
    }
    const int tower = action == ui::Shortcut::Tower1   ? 0
                      : action == ui::Shortcut::Tower2 ? 1
                      : action == ui::Shortcut::Tower3 ? 2
                                                       : -1;
    if (tower < 0) return false;
    pickTower(static_cast<Tower>(tower));
    return true;
  });
  eng::TouchListener listener;
  listener.onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
  listener.onMoved = [this](const eng::Touch& t) { onTouchMoved(t); };
  listener.onEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
  listener.onCancelled = [this](const eng::Touch& t) { onTouchCancelled(t); };
  listener.swallow = true;
  // The rings are taken in front of "close" and " ???": a press on a ring is
  // the ring's, wherever the buttons stand, and only a press on no ring reaches
  // them. The rules popup lies in front of both.
  auto grip = eng::Node::create();
  grip->addTouchListener(std::move(listener));
  addChild(grip, kGripZ);

  // A damaged settings file must not give an empty board or more rings than
  // the sheet has.
  viso_ziedu = hanoi::clampRings(eng::settings().getInt(settingKeys::kRingsOfHanoi, 0));
  board_ = hanoi::Board(viso_ziedu);
  moves = 0;
  paimtasZiedas = 0;
  wallet_.start();  // balance, money tier, sound; the accumulator starts empty

  visible_ = eng::Director::instance().visibleSize();
  const float W = visible_.width, H = visible_.height;
  setContentSize(visible_);

  auto background = eng::Sprite::create("hanoiBackground.jpg");
  const eng::Size picture = background->getContentSize();
  if (picture.width > 0 && picture.height > 0) {
    background->setScale(W / picture.width, H / picture.height);
  }
  background->setPosition(W / 2, H / 2);
  addChild(background, 0);

  const float s = H / kBoardHeight;
  const float towerXs[hanoi::kTowers] = {W / 5, W / 2, W * 4 / 5};
  for (int t = 0; t < hanoi::kTowers; ++t) {
    auto tower = eng::Sprite::create(kSheet, t == 2 ? kGoalTowerRect : kTowerRect);
    tower->setScale(s);
    tower->setPosition(towerXs[t], H - H * kTowerTopGap / kBoardHeight - halfHeight(tower.get()));
    towers_[static_cast<size_t>(t)] = tower.get();
    addChild(tower, 1, kTowerTags[t]);
  }

  // Ring 1 on the foot of the left tower, every next one on the one before.
  const eng::Sprite* left = towers_[0];
  float y = left->getPositionY() - halfHeight(left);
  for (int r = 1; r <= viso_ziedu; ++r) {
    auto ring = eng::Sprite::create(kSheet, kRingRects[r]);
    ring->setScale(s);
    y += halfHeight(ring.get());
    ring->setPosition(left->getPositionX(), y);
    y += halfHeight(ring.get());
    rings_[static_cast<size_t>(r)] = ring.get();
    addChild(ring, 5, r);
  }

  // White on the night sky of the background.
  auto close = ui::textItem(LocalizedString("close", "close"), H / 18,
                            [this](eng::Node* sender) { OpenMenu(sender); });
  close->label()->setColor(eng::colors::white);
  // Russian and Lithuanian words for "close" are long: nearer the edge.
  const std::string language = LocalizedString("EN", "EN");
  const float share = (language == "RU" || language == "LT") ? 0.55f : 1.0f;
  const float x = W - share * ui::displayedWidth(close.get());
  close->setPosition(x, H / 4);
  auto rules =
      ui::textItem(" ???", H / 18, [this](eng::Node* sender) { describeCallback(sender); });
  rules->label()->setColor(eng::colors::white);
  rules->setPosition(x, H / 2);
  closeItem_ = close.get();
  rulesItem_ = rules.get();
  menu_ = eng::Menu::create({close, rules});
  menu_->setPosition(0, 0);
  addChild(menu_, kMenuZ);

  // The auction countdown, top right.
  const economy::CountdownRow& row = economy::countdownRow(kScene);
  auto icon = eng::Sprite::create(row.icon);
  icon->setAnchorPoint({1, 0.5f});
  ui::scaleToHeight(icon.get(), H / 10);
  icon->setPosition(W, H - halfHeight(icon.get()));
  auctionIcon_ = icon.get();
  addChild(icon, 2);
  countdown_.setup();  // also loads the time tier, so the wait is the player's own
  countdownLabel_ = ui::addCountdownLabel(countdown_, auctionIcon_, this, 2);

  for (const char* effect :
       {"audio/ENDLINE.WAV", "audio/coin.wav", "audio/coin2.wav", kDown, kFound, kUp, kWrong}) {
    eng::audio().preloadEffect(effect);
  }
  frameClock_.reset();
  scheduleUpdate();
  return true;
}

void HanoiScene::update(float dt) {
  const int64_t ms = frameClock_.take(dt);
  countdown_.tick(ms);
  wallet_.onlineStep(ms);
}

void HanoiScene::resetMoney(bool stamp, int kind) {
  wallet_.resetMoney(stamp, kind);
}

eng::Sprite* HanoiScene::ring(int number) const {
  return number >= 1 && number <= board_.rings() ? rings_[static_cast<size_t>(number)] : nullptr;
}

eng::Sprite* HanoiScene::tower(Tower t) const {
  return towers_[static_cast<size_t>(t)];
}

// --- taking, dragging and dropping a ring ---

bool HanoiScene::onTouchBegan(const eng::Touch& touch) {
  if (rulesOpen()) return false;
  if (state_ == State::Lifted) putBack();  // the finger takes over from the keys
  const eng::Vec2 at = convertToNodeSpace(touch.location);
  for (int r = 1; r <= board_.rings(); ++r) {
    eng::Sprite* candidate = rings_[static_cast<size_t>(r)];
    if (!candidate->getBoundingBox().containsPoint(at)) continue;
    // A ring under another one stays where it is, and so does every ring of a finished game.
    if (state_ != State::Finished && board_.isOnTop(r)) {
      // One still shaking back from a wrong drop is taken from its place.
      if (candidate->getNumberOfRunningActions() > 0) {
        candidate->stopAllActions();
        candidate->setPosition(shakeRest_);
      }
      economy::playSound(kScene, kUp);
      paimtasZiedas = r;
      returnPosition = candidate->getPosition();
      candidate->setLocalZOrder(10);
      state_ = State::Dragging;
    }
    return true;  // a press on any ring is the board's, taken or not
  }
  return false;  // on no ring: for the buttons behind
}

void HanoiScene::onTouchMoved(const eng::Touch& touch) {
  if (state_ != State::Dragging || rulesOpen()) return;
  rings_[static_cast<size_t>(paimtasZiedas)]->setPosition(convertToNodeSpace(touch.location));
}

void HanoiScene::onTouchEnded(const eng::Touch& touch) {
  if (state_ != State::Dragging) return;
  const eng::Director& director = eng::Director::instance();
  const eng::Rect screen(director.visibleOrigin().x, director.visibleOrigin().y, visible_.width,
                         visible_.height);
  // A finger that left the screen did not mean to drop the ring anywhere.
  if (rulesOpen() || !screen.containsPoint(touch.location)) {
    putBack();
    return;
  }
  checkForCollisionsWithTowers();
  if (state_ == State::Dragging) release();
}

void HanoiScene::onTouchCancelled(const eng::Touch&) {
  // The game went away mid-drag: the ring goes back where it was taken.
  if (state_ == State::Dragging) putBack();
}

void HanoiScene::putBack() {
  rings_[static_cast<size_t>(paimtasZiedas)]->setPosition(returnPosition);
  release();
}

void HanoiScene::release() {
  if (paimtasZiedas > 0) rings_[static_cast<size_t>(paimtasZiedas)]->setLocalZOrder(5);
  paimtasZiedas = 0;
  if (state_ == State::Dragging || state_ == State::Lifted) state_ = State::Idle;
}

void HanoiScene::pickTower(Tower t) {
  if (state_ == State::Lifted) {
    const int source = board_.towerOf(paimtasZiedas);
    if (source >= 0)
      land(static_cast<Tower>(source), t == static_cast<Tower>(source) ? -1 : static_cast<int>(t));
    if (state_ == State::Lifted) release();
    return;
  }
  const int top = board_.top(t);
  if (top == 0) {
    // Nothing to lift: answered as an illegal move is.
    economy::playSound(kScene, kWrong);
    return;
  }
  eng::Sprite* r = rings_[static_cast<size_t>(top)];
  const eng::Sprite* pole = tower(t);
  economy::playSound(kScene, kUp);
  paimtasZiedas = top;
  returnPosition = r->getPosition();
  r->setLocalZOrder(10);
  // Raised clear of the tower's top, as far as the screen lets it.
  const float above =
      pole->getPositionY() + halfHeight(pole) + halfHeight(r) + 0.02f * visible_.height;
  r->setPositionY(std::min(above, visible_.height - halfHeight(r)));
  state_ = State::Lifted;
}

void HanoiScene::checkForCollisionsWithTowers() {
  if (paimtasZiedas <= 0) return;
  eng::Sprite* r = rings_[static_cast<size_t>(paimtasZiedas)];
  const int sourceIndex = board_.towerOf(paimtasZiedas);
  if (sourceIndex < 0) return;
  const Tower source = static_cast<Tower>(sourceIndex);

  std::array<bool, hanoi::kTowers> touches{};
  for (int t = 0; t < hanoi::kTowers; ++t) {
    touches[static_cast<size_t>(t)] =
        towers_[static_cast<size_t>(t)]->getBoundingBox().intersectsRect(r->getBoundingBox());
  }
  land(source, hanoi::chooseTarget(source, touches));
}

void HanoiScene::land(Tower source, int target) {
  if (paimtasZiedas <= 0) return;
  eng::Sprite* r = rings_[static_cast<size_t>(paimtasZiedas)];
  // Where the ring will stand if the move is legal: on the foot of the target or on its top ring.
  eng::Vec2 place;
  if (target >= 0) {
    const Tower to = static_cast<Tower>(target);
    const eng::Sprite* t = tower(to);
    const int topRing = board_.top(to);
    const float base = topRing == 0 ? t->getPositionY() - halfHeight(t)
                                    : ring(topRing)->getPositionY() + halfHeight(ring(topRing));
    place = eng::Vec2(t->getPositionX(), base + halfHeight(r));
  }

  switch (board_.drop(source, target)) {
    case hanoi::DropResult::Back:
      r->setPosition(returnPosition);
      break;
    case hanoi::DropResult::Illegal:
      shakeBack(*r);
      economy::playSound(kScene, kWrong);
      break;
    case hanoi::DropResult::Moved:
      r->setPosition(place);
      moves = board_.moves();
      economy::playSound(kScene, kDown);
      break;
  }
  if (board_.isSolved()) {
    release();
    gameOver();
  }
}

void HanoiScene::shakeBack(eng::Sprite& ring) {
  // Not there: the ring flies back to where it was taken and shakes its head.
  const float d = visible_.width / 60;
  shakeRest_ = returnPosition;
  ring.stopAllActions();
  ring.runAction(eng::sequence({eng::moveTo(kShakeReturn, returnPosition),
                                eng::moveBy(kShakeStep, {d, 0}), eng::moveBy(2 * kShakeStep, {-2 * d, 0}),
                                eng::moveBy(2 * kShakeStep, {2 * d, 0}),
                                eng::moveBy(kShakeStep, {-d, 0}), eng::moveTo(0, returnPosition)}));
}

void HanoiScene::showStars(int stars) {
  // The rating of the game, over the board for the second before the menu:
  // the stars earned of five and the moves against the fewest possible.
  const float W = visible_.width, H = visible_.height;
  auto panel = eng::Node::create();
  auto row = ui::StarRow::create(stars, hanoi::kMaxStars, H / 7);
  char moves[160];
  std::snprintf(moves, sizeof moves,
                LocalizedString("hanoi_moves_line", "moves: %i, fewest possible: %i").c_str(),
                board_.moves(), hanoi::optimalMoves(board_.rings()));
  auto line = ui::systemLabel(moves);
  line->setColor(eng::colors::white);
  ui::scaleToHeight(line.get(), H / 18);
  ui::shrinkToWidth(line.get(), 0.8f * W);
  const float width = std::max(ui::displayedWidth(row.get()), ui::displayedWidth(line.get())) +
                      H / 10;
  const float height = ui::displayedHeight(row.get()) + ui::displayedHeight(line.get()) + H / 10;
  auto strip = eng::LayerColor::create({0, 0, 0, 190}, eng::Size(width, height));
  strip->setPosition(-width / 2, -height / 2);
  panel->addChild(strip);
  row->setPosition(0, height / 2 - H / 30 - ui::displayedHeight(row.get()) / 2);
  panel->addChild(row, 1);
  line->setPosition(0, -height / 2 + H / 30 + ui::displayedHeight(line.get()) / 2);
  panel->addChild(line, 1);
  // Beside the tower that holds the rings, in the wider of the two spaces it
  // leaves, made smaller if that space is narrower than the strip.
  float stackLeft = W, stackRight = 0;
  for (int n = 1; n <= board_.rings(); ++n) {
    if (const eng::Sprite* r = ring(n)) {
      const eng::Rect box = r->getBoundingBox();
      stackLeft = std::min(stackLeft, box.minX());
      stackRight = std::max(stackRight, box.maxX());
    }
  }
  float from = 0, to = W;
  if (stackLeft < stackRight) {
    if (stackLeft >= W - stackRight) {
      to = stackLeft;
    } else {
      from = stackRight;
    }
  }
  const float margin = H / 40;
  const float room = std::max(to - from - 2 * margin, 0.0f);
  const float fit = std::min(1.0f, room / width);
  panel->setPosition((from + to) / 2, H / 2);
  panel->setScale(0.6f * fit);
  panel->runAction(eng::scaleTo(0.15f, fit));
  addChild(panel, kStarsZ, kStarsTag);
  stars_ = row.get();
}

void HanoiScene::gameOver() {
  if (state_ == State::Finished) return;
  state_ = State::Finished;
  const int stars = hanoi::starRating(board_.rings(), board_.moves());
  showStars(stars);
  eng::settings().setInt(settingKeys::kStars, stars);
  game::career::hanoiFinished(eng::settings(), board_.rings(), stars);
  eng::settings().flush();
  economy::playSound(kScene, kFound);
  runAction(eng::sequence({eng::delay(kLeaveDelay), eng::callFunc([this] { leave(); })}));
}

// --- buttons and leaving ---

void HanoiScene::describeCallback(eng::Node*) {
  if (rulesOpen()) return;
  ui::Popup popup = ui::Popup::create(ui::Dialog::HanoiRules);
  const float w = popup.size().width, h = popup.size().height;
  auto picture = eng::Sprite::create("description.png");
  ui::scaleToWidth(picture.get(), 0.7f * w);
  // On a wide phone that width would make it taller than the room between the
  // panel's title and the line on the stars, and cut it off.
  if (ui::displayedHeight(picture.get()) > 0.74f * h) ui::scaleToHeight(picture.get(), 0.74f * h);
  picture->setPosition(w / 2, 0.51f * h);
  auto starsLine = ui::systemLabel(LocalizedString(
      "hanoi_stars_meaning", "5 stars for the fewest possible moves, fewer for every extra few"));
  ui::scaleToHeight(starsLine.get(), visible_.height / 24);
  ui::shrinkToWidth(starsLine.get(), 0.9f * w);
  starsLine->setPosition(w / 2, 0.075f * h);
  starsLine->setTag(kStarsMeaningTag);
  popup.addLabel(starsLine);
  // Under the panel's menu: "close" stands on the picture's lower right.
  popup.panel()->addChild(picture, 0);
  // The rules in the player's language, in the bands the picture leaves free:
  // one under each of its three panels, and "fewest moves" before the stars.
  // Picture coordinates are from its top-left corner.
  const float s = picture->getScaleY();
  const eng::Vec2 topLeft(picture->getPositionX() - ui::displayedWidth(picture.get()) / 2,
                          picture->getPositionY() + ui::displayedHeight(picture.get()) / 2);
  auto at = [&](float x, float y) { return eng::Vec2(topLeft.x + x * s, topLeft.y - y * s); };
  const struct {
    const char* key;
    const char* english;
    float x, y, width, height;  // the band, in picture pixels
  } texts[] = {{"hanoi_rule_move", "Move all rings to the golden tower.", 210, 630, 340, 130},
               {"hanoi_rule_one", "Drag one ring at a time.", 585, 630, 340, 130},
               {"hanoi_rule_small", "Never a big ring on a small one.", 960, 630, 340, 130},
               {"hanoi_fewest_moves", "fewest moves", 180, 800, 300, 70}};
  for (const auto& t : texts) {
    // Lines of 42 picture pixels, wrapped to the band; a text that still
    // needs more lines than the band holds is made smaller to fit.
    const float line = 42 * s;
    auto label =
        ui::systemLabel(ui::wrapText(LocalizedString(t.key, t.english), line, t.width * s));
    ui::scaleToHeight(label.get(), line * float(1 + std::count(label->getString().begin(),
                                                               label->getString().end(), '\n')));
    ui::shrinkToWidth(label.get(), t.width * s);
    if (ui::displayedHeight(label.get()) > t.height * s)
      ui::scaleToHeight(label.get(), t.height * s);
    label->setPosition(at(t.x, t.y));
    popup.panel()->addChild(label, 0);
  }
  auto close = ui::textItem(LocalizedString("close", "close"), visible_.height / 18,
                            [this](eng::Node* sender) { closeLayer(sender); });
  close->setPosition(w * 4 / 5, h / 5);
  popup.addItem(close);
  popup.show(this, menu_.get(), kScene, kRulesTag);
}

void HanoiScene::closeLayer(eng::Node*) {
  ui::closeLayer(kScene, this, menu_.get());
}

void HanoiScene::OpenMenu(eng::Node*) {
  leave();
}

void HanoiScene::leave() {
  if (leaving_) return;
  leaving_ = ui::switchScene(kScene, SceneId::MainMenu);
}
