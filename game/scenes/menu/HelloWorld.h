#pragma once
// The main menu: the hub every activity starts from and returns to. A top bar
// with the wallet, the balance, the sound switch and the auction countdown;
// buttons for the auction, the casino, the specials, the money shop, the
// leaderboard, the maker's other apps and the privacy policy. Its dialogs
// (wallet, money shop, casino chooser, auction wait) hang on the layer under
// tag 2 at z-order 5, the ring-count chooser under 777.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "game/economy/Countdown.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Wallet.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/menu/RingCountChooser.h"

namespace eng {
class Label;
}

// The visible size, recorded when the main menu starts; its dialogs size themselves from it.
extern eng::Size visibleSize;

class HelloWorld : public eng::LayerGradient {
 public:
  static eng::ScenePtr createScene();
  HelloWorld();

  bool init();
  void update(float dt) override;

  // Buttons (the sender is ignored).
  void soundOnOff(eng::Node* sender);
  void moreAppsCallback(eng::Node* sender);
  void gameCenterCallback(eng::Node* sender);
  void openSpecials(eng::Node* sender);
  void enterAuction(eng::Node* sender);
  void enterCasino(eng::Node* sender);
  void enterSlotMachine(eng::Node* sender);
  void enterBlackJack(eng::Node* sender);
  void privacyPolicyCallback(eng::Node* sender);
  void buyMoneyCallback(eng::Node* sender);
  void describeWalletCallback(eng::Node* sender);
  void showRewardedVideo(eng::Node* sender);
  void buyMoney1000(eng::Node* sender);
  void buyMoney3000(eng::Node* sender);
  void buyMoney5000(eng::Node* sender);
  void closeLayer(eng::Node* sender);

  // The auction-wait dialog ("enter auction" while the wait runs).
  void openAuctionDelayedLayer();

  // The Tower of Hanoi's ring-count chooser (tag 777): the count 3..8 is kept
  // in "ringsOfHanoi", the play button opens the puzzle.
  void towerOfHanoiSelect();
  void minusRings(eng::Node* sender);
  void plusRings(eng::Node* sender);
  void enterTowerOfHanoi(eng::Node* sender);

  // How to play: a paged help (the pages 0 .. helpPageCount() - 1).
  void openHelp(eng::Node* sender);
  void showHelpPage(int page);
  static int helpPageCount();
  int helpPage() const { return helpPage_; }
  // The career record, read from the settings store each time it opens.
  void openStats(eng::Node* sender);
  // The career record, in pages: the auctions, the casino, the Tower of Hanoi.
  void showStatsPage(int page);
  static int statsPageCount();
  int statsPage() const { return statsPage_; }
  // Tags inside the help and record panels.
  static constexpr int kHelpTextTag = 41;
  static constexpr int kHelpPreviousTag = 42;
  static constexpr int kHelpNextTag = 43;
  static constexpr int kBestFindTag = 44;
  static constexpr int kHanoiLineTag = 45;   // its cells are tagged by ring count
  static constexpr int kHanoiStarsTag = 47;  // a cell's stars
  static constexpr int kStatsPreviousTag = 48;
  static constexpr int kStatsNextTag = 49;
  static constexpr int kShopPictureTag = 46;  // the money shop's picture
  static constexpr int kHostPanelLineTag = 60;  // the desktop panels' lines: 60, 61, ...
  // The desktop's own panel for the leaderboard, the privacy policy or more apps.
  void showHostPanel(game::HostPanel panel, const std::vector<int32_t>& scores);

  // Recomputes the three tiers from the specials held and stores them.
  void checkSpecials();
  // Offline catch-up (scene start and return to the foreground) and the countdown set-up.
  void getOfflineMoney();
  // Announces a balance change; kind 2 plays the second coin.
  void resetMoney(int kind);
  // A watched rewarded video: +100$ and the wait before the next auction ends.
  void rewardPlayer();
  // The 48-hour "auction is waiting for you" reminder (id 1).
  void showNotification();
  void cancelNotification();

  eng::Menu* menu() const { return menu_.get(); }
  eng::Label* countdownLabel() const { return countdownLabel_; }
  eng::MenuItemLabel* balanceItem() const { return balanceItem_; }
  eng::MenuItemToggle* soundSwitch() const { return soundSwitch_; }
  eng::MenuItemImage* walletItem() const { return walletItem_; }
  eng::MenuItemImage* shopButton() const { return shopButton_; }
  eng::MenuItemImage* specialsButton() const { return specialsButton_; }
  eng::MenuItemImage* leaderboardButton() const { return leaderboardButton_; }
  eng::MenuItemImage* moreAppsButton() const { return moreAppsButton_; }
  eng::MenuItemImage* privacyButton() const { return privacyButton_; }
  eng::MenuItemImage* hanoiButton() const { return hanoiButton_; }
  eng::MenuItemImage* helpButton() const { return helpButton_; }
  eng::MenuItemImage* statsButton() const { return statsButton_; }
  // The chooser's parts while it is open (null once it is closed).
  eng::Node* ringsLayer() const { return rings_.panel(); }
  eng::MenuItemImage* minusButton() const { return rings_.minusButton(); }
  eng::MenuItemImage* plusButton() const { return rings_.plusButton(); }
  eng::Sprite* ringsPreview() const { return rings_.preview(); }
  eng::Sprite* auctionIcon() const { return auctionIcon_; }
  const std::string& price(int i) const { return prices_[i]; }
  std::string typeName() const override { return "HelloWorld"; }

 private:
  void onBackKey(int keyCode);
  void preloadChooserPictures();
  std::shared_ptr<eng::MenuItemImage> imageButton(const std::string& normal,
                                                  const std::string& pressed,
                                                  void (HelloWorld::*action)(eng::Node*));

  game::economy::Wallet wallet_;
  game::economy::Countdown countdown_;
  game::economy::FrameClock frameClock_;
  std::shared_ptr<eng::Menu> menu_;
  eng::MenuItemLabel* balanceItem_ = nullptr;
  eng::MenuItemImage* shopButton_ = nullptr;
  eng::MenuItemImage* walletItem_ = nullptr;
  eng::MenuItemImage* specialsButton_ = nullptr;
  eng::MenuItemImage* leaderboardButton_ = nullptr;
  eng::MenuItemImage* moreAppsButton_ = nullptr;
  eng::MenuItemImage* privacyButton_ = nullptr;
  eng::MenuItemImage* hanoiButton_ = nullptr;
  eng::MenuItemImage* helpButton_ = nullptr;
  eng::MenuItemImage* statsButton_ = nullptr;
  int helpPage_ = 0;
  int statsPage_ = 0;
  RingCountChooser rings_;  // the Tower of Hanoi's ring-count chooser
  eng::MenuItemToggle* soundSwitch_ = nullptr;
  eng::Label* countdownLabel_ = nullptr;
  eng::Sprite* auctionIcon_ = nullptr;
  std::string prices_[3];                         // the shop's three price texts
  std::vector<eng::TexturePtr> chooserPictures_;  // kept decoded while the menu shows
};
