#pragma once
// The storage auction. The storages stand in a row like the cars of a train:
// the one on the block fills the screen behind a rolling gate, the next waits
// just off the right edge. For each storage the gate rolls up, the chant
// starts, the player and six computer bidders bid until the 9-second clock
// runs out; the player pays if they hold the last bid, the record is written,
// the train moves one screen left and the next gate opens. After the last
// storage, or "exit auction" in the pause panel, the reveal opens.
//
// The scene reads as its states: the gate opening, bidding, the knock-down and
// the train moving; bidding runs only in the bidding state with the pause
// panel closed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Wallet.h"
#include "game/scenes/auction/Lots.h"
#include "game/scenes/auction/Opponent.h"

class AuctionScene : public eng::LayerColor, public lot::StoragePlacer {
 public:
  enum class Phase {
    GateOpening,  // the gate rolls up; bidding starts 1.4 s after it began to move
    Bidding,      // the clock and the opponents' schedule run
    KnockedDown,  // the clock ran out; 1.4 s until the train moves
    TrainMoving,  // 2.3 s until the next gate opens
    Leaving,      // on the way to the reveal
  };

  static constexpr int kWalletDialogTag = 222;
  static constexpr int kPauseTag = 333;
  static constexpr int kClockFaceZ = 25;

  static eng::ScenePtr createScene();
  AuctionScene();
  ~AuctionScene() override;
  bool init();

  // --- bidding ---
  void makeBet(eng::Node* sender);  // the bet button
  void makeOpponentBit();           // the opponents' schedule ran out

  // --- lots ---
  void setupStorage(int n);
  void putBox(int n, int picture, int column, int slot, int box) override;
  void putBigItem(int n, int picture, int column, int slot, int place) override;
  void setupBag(int box, int n);

  // --- frame and storage change ---
  void update(float dt) override;
  void updateTicker();
  void openGates();
  void moveTrain();

  // --- pause panel ---
  void pause(eng::Node* sender);
  void resume(eng::Node* sender);
  void goHome(eng::Node* sender);
  void soundOnOff(eng::Node* sender);

  // --- wallet ---
  void describeWalletCallback(eng::Node* sender);
  void closeLayer(eng::Node* sender);
  void resetMoney(bool stamp, int kind);
  void getOfflineMoney();

  void onKeyReleased(int keyCode);

  // --- what the screen shows (tests, tour) ---
  Phase phase() const { return phase_; }
  bool isHalted() const { return phase_ != Phase::Bidding || paused_; }
  bool isPaused() const { return paused_; }
  const std::vector<OpponentPtr>& bidders() const { return bidders_; }
  Opponent* bidder(int n) const;
  eng::MenuItem* betButton() const { return betButton_.get(); }
  // The first auction's "tap to bid" hint until the first bid, else null.
  eng::Node* bidHint() const { return bidHint_.get(); }
  eng::MenuItem* walletButton() const { return walletButton_.get(); }
  eng::MenuItem* moneyLabel() const { return moneyLabel_.get(); }
  eng::MenuItem* pauseButton() const { return pauseButton_.get(); }
  eng::Label* priceLabel() const { return priceLabel_.get(); }
  // "your bid" under the price while the player holds the last bid.
  eng::Node* leadCaption() const { return leadCaption_.get(); }
  // The stamp on the storage last knocked down to the player, while it is on screen.
  eng::Node* soldStamp() const { return soldStamp_.lock().get(); }
  eng::Sprite* clockFace() const { return clockFace_.get(); }
  eng::Menu* menu() const { return menu_.get(); }
  eng::Node* gate(int n) const;
  const std::vector<eng::NodePtr>& travellingSprites() const { return travelling_; }

 private:
  void buildStorage(int n, float left);
  // pictureScale: how much smaller than its pixels the picture stands in a storage.
  eng::NodePtr placeThing(int n, const std::string& picture, int column, int slot,
                          float pictureScale = 1.0f);
  void knockDown();
  void showPlayerLead(bool leads);
  void stampSold();
  // Pays for and records the storage just knocked down, or records it as not bought.
  void settleKnockedDown();
  static constexpr int kChantFadeMs = 25;  // how long a stopped chant takes to die away
  void restartChant();
  void stopChant();
  void reconcileBidders();
  void scheduleOpponentBid(int delayMs);
  void updateBetButton();
  void after(float seconds, std::function<void()> fn);

  game::economy::Wallet wallet_;
  game::economy::FrameClock frameClock_;
  Phase phase_ = Phase::GateOpening;
  bool paused_ = false;
  bool pulseRising_ = false;
  void showBidHint();
  eng::NodePtr bidHint_;
  bool hintRising_ = false;
  eng::Size visible_;
  std::vector<eng::NodePtr> travelling_;  // storage backgrounds, interiors, gates, boxes, big items
  std::vector<OpponentPtr> bidders_;      // in the order they are asked
  std::vector<eng::Rect> clockFrames_;    // nine frames of "ticker.png"
  std::shared_ptr<eng::Menu> menu_;
  std::shared_ptr<eng::MenuItem> betButton_;
  std::shared_ptr<eng::MenuItem> pauseButton_;
  std::shared_ptr<eng::MenuItem> walletButton_;
  std::shared_ptr<eng::MenuItem> moneyLabel_;
  std::shared_ptr<eng::Sprite> clockFace_;
  std::shared_ptr<eng::Label> priceLabel_;
  eng::NodePtr leadCaption_;
  std::weak_ptr<eng::Node> soldStamp_;
  eng::Node* gates_[5] = {};
  bool deferPictures_ = false;
  std::vector<std::pair<std::shared_ptr<eng::Sprite>, std::string>> pendingPictures_;
};
