#pragma once
// The reveal after an auction: the storages the player bought open one after
// another behind a rolling gate, and each tap on "next" brings out one entry:
// first a storage's big items, then box by box its special (if any) and its
// small items, or "empty baggage" for an empty box. Every value is credited
// the moment it is revealed; a special counts towards the tiers instead. After
// the last entry come the totals; leaving ends the auction and starts the wait
// for the next one.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Wallet.h"
#include "game/scenes/reveal/Item.h"

namespace eng {
class Texture;
}

// The reveal's process-wide totals.
extern int totalCost;       // what the bought storages cost
extern int totalValue;      // value revealed so far
extern int currentCost;     // price of the storage now open
extern int currentValue;    // value revealed so far from the storage now open
extern int currentStorage;  // the storage now open
extern int currentItem1;    // tag of the entry picture shown
extern int currentBag1;     // tag of the box picture shown: 10000 + its picture, 10000 for none

class ItemsScene : public eng::LayerGradient {
 public:
  static constexpr int kWalletDialogTag = 22222;
  static constexpr int kExitPanelTag = 33333;
  static constexpr int kNoBag = 10000;

  static eng::ScenePtr createScene();
  ItemsScene();
  ~ItemsScene() override;
  bool init();

  void setupBags();
  void goNextItem(eng::Node* sender);
  void openGates();
  void closeGates();
  void replaceBag();
  void bringItem();
  void bringBigItem();
  void bringSpecial();
  void bringEmptyBag();
  void showTotals();
  void goBack(eng::Node* sender);
  void showExitForAndroid();
  void closeLayer(eng::Node* sender);
  void onKeyReleased(int keyCode);
  void checkSpecials(int code);

  void update(float dt) override;
  void resetMoney(int kind);
  void getOfflineMoney();
  void describeWalletCallback(eng::Node* sender);

  // --- what the screen shows (tests, tour) ---
  const std::vector<ItemPtr>& entries() const { return entries_; }
  eng::Label* descriptionLabel() const { return description_.get(); }
  eng::Label* subDescriptionLabel() const { return subDescription_.get(); }
  eng::Label* itemValueLabel() const { return itemValue_.get(); }
  eng::Label* costLabel() const { return cost_.get(); }
  eng::Label* storageValueLabel() const { return storageValue_.get(); }
  eng::Sprite* gate() const { return gate_.get(); }
  eng::Label* gateLabel() const { return gateLabel_.get(); }
  eng::MenuItem* nextButton() const { return next_.get(); }
  eng::MenuItem* closeButton() const { return close_.get(); }
  eng::MenuItem* walletButton() const { return walletButton_.get(); }
  eng::MenuItem* moneyLabel() const { return moneyLabel_.get(); }
  eng::Menu* menu() const { return menu_.get(); }
  eng::Node* entryPicture() const { return entryPicture_.get(); }
  eng::Node* boxPicture() const { return boxPicture_.get(); }
  bool isGateBusy() const { return gateBusy_; }

 private:
  void after(float seconds, std::function<void()> fn);
  void credit(int value);
  void announceCredit();
  void sendOut(std::shared_ptr<eng::Node>& picture);
  void fitDescriptions();
  void prefetchNext();
  void slideInEntry(std::shared_ptr<eng::Node> panel, float side, float startX, int tag);
  void showItemLabelsLater();  // the three labels, and the coin when a credit is due
  std::shared_ptr<eng::Node> entryPanel(float side, bool whiteBackground,
                                        const std::string& picture, float pictureScale,
                                        float widen = 1.0f);

  game::economy::Wallet wallet_;
  game::economy::FrameClock frameClock_;
  eng::Size visible_;
  std::vector<ItemPtr> entries_;  // consumed from the back
  bool creditDue_ = false;
  bool gateBusy_ = false;  // the gate is closed or moving: "next" waits
  std::shared_ptr<eng::Menu> menu_;
  std::shared_ptr<eng::MenuItem> next_, close_, walletButton_, moneyLabel_;
  std::shared_ptr<eng::Label> description_, subDescription_, itemValue_, cost_, storageValue_;
  std::shared_ptr<eng::Sprite> gate_;
  std::shared_ptr<eng::Label> gateLabel_;
  std::shared_ptr<eng::Node> entryPicture_, boxPicture_;
  std::shared_ptr<eng::Texture> prefetched_[2];  // the next entry's box and picture
  std::string prefetchedNames_[2];
};
