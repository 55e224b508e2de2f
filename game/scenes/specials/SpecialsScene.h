#pragma once
// The specials collection: two rows of four specials with the copies held of
// each, the money tier beside row 1 and the time tier beside row 2. Tapping a
// special explains its row and, when a copy is held, offers to sell one for
// 50$. The popup hangs on the layer under tag 2 at z-order 5.
#include <array>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "game/economy/FrameClock.h"
#include "game/economy/Wallet.h"

namespace eng {
class Label;
}

// Copies held of each special, loaded when the scene starts.
extern int32_t tier11, tier12, tier13, tier14;  // money row
extern int32_t tier21, tier22, tier23, tier24;  // time row

class SpecialsScene : public eng::LayerGradient {
 public:
  static constexpr int kCodes[8] = {11, 12, 13, 14, 21, 22, 23, 24};
  static constexpr int32_t kSalePrice = 50;
  static constexpr int kTitleTag = 31;
  static constexpr int kLegendTags[2] = {32, 33};  // the tier digit, the copies
  static constexpr int kPopupPictureTag = 34;       // the special shown in its popup

  static eng::ScenePtr createScene();
  SpecialsScene();

  bool init();
  void update(float dt) override;

  void showDescription(eng::Node* sender);  // sender's tag: the special's code
  void sellSpecial(eng::Node* sender);      // sender's tag: the special's code
  void goBack(eng::Node* sender);
  void closeLayer(eng::Node* sender);

  void getOfflineMoney();
  void resetMoney(bool sold);
  void checkSpecials();
  void checkMeneyTier();
  void checkTimeTier();
  // The 48-hour "auction is waiting for you" reminder (id 1).
  void showNotification();
  void cancelNotification();

  eng::Menu* menu() const { return menu_.get(); }
  eng::MenuItemImage* button(int code) const;
  eng::Label* countLabel(int code) const;
  eng::Label* moneyTierLabel() const { return tierLabels_[0]; }
  eng::Label* timeTierLabel() const { return tierLabels_[1]; }
  eng::MenuItemLabel* closeItem() const { return closeItem_; }
  std::string typeName() const override { return "SpecialsScene"; }

 private:
  static int indexOf(int code);  // 0..7, or -1 for a code outside the grid
  static int32_t& count(int index);
  int rowTierFromCounts(int row) const;

  game::economy::Wallet wallet_;
  game::economy::FrameClock frameClock_;
  std::shared_ptr<eng::Menu> menu_;
  std::array<eng::MenuItemImage*, 8> buttons_{};
  std::array<eng::Label*, 8> countLabels_{};
  std::array<eng::Label*, 2> tierLabels_{};
  eng::MenuItemLabel* closeItem_ = nullptr;
};
