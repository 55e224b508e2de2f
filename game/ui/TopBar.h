#pragma once
// The left of every top bar: the wallet icon (the picture the scene's wallet
// row names, a tenth of the visible height high, at the top-left corner) and
// the balance beside it; a press on either opens the wallet dialog.
#include <functional>
#include <memory>

#include "engine/math/Geometry.h"
#include "game/economy/Wallet.h"

namespace eng {
class MenuItemImage;
class MenuItemLabel;
class Node;
}  // namespace eng

namespace game::ui {

struct WalletBar {
  std::shared_ptr<eng::MenuItemImage> icon;
  std::shared_ptr<eng::MenuItemLabel> balance;  // rendered near its shown size, 1/18 of the height
};

// The two items, for the scene's menu; `origin` is the visible area's
// bottom-left corner and `visibleHeight` its height. Once they are in the
// menu, ui::showBalance(wallet, bar.balance.get(), bar.icon.get()) keeps the
// balance current.
WalletBar makeWalletBar(const economy::Wallet& wallet, eng::Vec2 origin, float visibleHeight,
                        eng::Color3B balanceColour, std::function<void(eng::Node*)> onPress);

}  // namespace game::ui
