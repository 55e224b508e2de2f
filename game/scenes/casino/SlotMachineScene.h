#pragma once
// The slot machine: a cabinet with a window onto the three reels, a glass face
// in front of them, a handle on the right and a pulsing spin button at the top;
// both pull the handle and start a spin for 1$. Around it: the wallet and the
// balance (top left), the auction countdown (top right), the paytable ("?$?")
// and "close" back to the main menu. The reels, their stops and what a spin
// pays are the reels' own unit (Reels.h); this scene shows them and plays them.
//
// A spin passes through its phases: idle, the handle pull (0.4 s), spinning
// (the reels stop one by one), the result (2.2 s with the label when won,
// 0.2 s otherwise), then idle again.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/economy/Countdown.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Wallet.h"
#include "game/scenes/casino/Reels.h"

namespace eng {
struct Touch;
}

extern eng::Size visibleSize2;  // the visible size, recorded when the slot machine starts
extern float scaleX;            // visible width / cabinet picture width
extern float scaleY;            // visible height / cabinet picture height

class slotMachineScene : public eng::LayerColor {
 public:
  enum class Phase {
    Idle,        // the spin button pulses; handle and button work while there is money
    HandlePull,  // 0.4 s: the handle goes down and up
    Spinning,    // the reels scroll and stop one by one
    Result,      // the payout shows (or, without a win, a short pause)
  };

  static constexpr int kWalletDialogTag = 22;

  static eng::ScenePtr createScene();
  slotMachineScene();
  ~slotMachineScene() override;

  bool init();
  void update(float dt) override;

  // Buttons (the sender is ignored).
  void spin(eng::Node* sender);
  void showPaytable(eng::Node* sender);
  void closeLayer(eng::Node* sender);
  void goBack(eng::Node* sender);
  void describeWalletCallback(eng::Node* sender);

  void setupReels();
  // Announces a balance change; while idle the spin controls follow the balance.
  void resetMoney(bool stamp, int kind);
  // Return from the background: offline credit and the countdown afresh.
  void getOfflineMoney();
  // Whether the spin loop should play now: a reel spins and sound is on.
  bool wantsSpinSound() const;
  // The 48-hour reminder (id 1); nothing in this scene calls them.
  void showNotification();
  void cancelNotification();

  // --- what the screen shows (tests, tour) ---
  Phase phase() const { return phase_; }
  const slot::SlotReels& reels() const { return *reels_; }
  const std::vector<eng::SpritePtr>& reelCells(int n) const {
    return reelCells_[static_cast<size_t>(n - 1)];
  }
  const std::vector<eng::SpritePtr>& reelSymbols(int n) const {
    return reelSymbols_[static_cast<size_t>(n - 1)];
  }
  bool wonRound() const { return wonRound_; }
  float handleTravel() const { return handleTravel_; }
  eng::Menu* menu() const { return menu_.get(); }
  eng::MenuItem* spinButton() const { return spinButton_; }
  eng::MenuItem* handle() const { return handle_; }
  eng::MenuItem* walletButton() const { return walletButton_; }
  eng::MenuItemLabel* balanceLabel() const { return balanceLabel_; }
  eng::MenuItemLabel* closeButton() const { return closeButton_; }
  eng::MenuItemLabel* paytableButton() const { return paytableButton_; }
  eng::Label* resultLabel() const { return resultLabel_; }
  // The amount the last winning spin paid, in the "pays in" window; empty while a spin runs.
  eng::Label* paysInLabel() const { return paysInLabel_; }
  eng::Vec2 handleRest() const { return handleRest_; }
  eng::Label* countdownLabel() const { return countdownLabel_; }
  eng::Node* paytable() const { return paytable_; }
  eng::MenuItemLabel* paytableClose() const { return paytableClose_; }
  std::string typeName() const override { return "slotMachineScene"; }

 private:
  void onKeyReleased(int keyCode);
  void reelStart();
  void onReelStopped(int n);
  void checkWinnings();
  void endOfSpin();
  void followBalance();  // handle and spin button enabled while there is money
  void showCells(int n);
  void showPaysIn(const std::string& amount);
  bool gripHandle(const eng::Touch& touch);
  void dragHandle(const eng::Touch& touch);
  void releaseHandle(const eng::Touch& touch);
  void dropHandle();

  game::economy::Wallet wallet_;
  game::economy::Countdown countdown_;
  game::economy::FrameClock frameClock_;
  std::unique_ptr<slot::SlotReels> reels_;
  std::array<std::vector<eng::SpritePtr>, slot::kReels> reelCells_;    // in cell-code order
  std::array<std::vector<eng::SpritePtr>, slot::kReels> reelSymbols_;  // the cells' symbols
  Phase phase_ = Phase::Idle;
  bool wonRound_ = false;
  float handleTravel_ = 50;  // how far the handle moves when pulled
  eng::Vec2 handleRest_;
  bool gripped_ = false;  // a finger holds the handle
  eng::Vec2 gripStart_;
  float pulled_ = 0;  // how far the finger has pulled it down
  eng::Label* paysInLabel_ = nullptr;
  float paysInHeight_ = 0;
  float resultBaseScale_ = 1;  // the result label's resting scale, that of the spin button
  bool pulseRising_ = false;
  std::shared_ptr<eng::Menu> menu_;
  eng::MenuItem* spinButton_ = nullptr;
  eng::MenuItem* handle_ = nullptr;
  eng::MenuItem* walletButton_ = nullptr;
  eng::MenuItemLabel* balanceLabel_ = nullptr;
  eng::MenuItemLabel* closeButton_ = nullptr;
  eng::MenuItemLabel* paytableButton_ = nullptr;
  eng::MenuItemLabel* paytableClose_ = nullptr;
  eng::Label* resultLabel_ = nullptr;
  eng::Label* countdownLabel_ = nullptr;
  eng::Sprite* auctionIcon_ = nullptr;
  eng::Node* paytable_ = nullptr;
};
