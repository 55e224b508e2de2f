/*
 * Builds the wallet icon and the balance text as two menu items that share one press callback. The
 * balance text gets no position here; showBalance in WalletView.cpp sets it from the icon's.
 */
#include "game/ui/TopBar.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/economy/Dollars.h"
#include "game/ui/SceneKit.h"

namespace game::ui {

WalletBar makeWalletBar(const economy::Wallet& wallet, eng::Vec2 origin, float visibleHeight,
                        eng::Color3B balanceColour, std::function<void(eng::Node*)> onPress) {
  const float h = visibleHeight;
  const char* picture = wallet.row().walletIcon;
  WalletBar bar;
  bar.icon = eng::MenuItemImage::create(picture, picture, onPress);
  bar.icon->setAnchorPoint({0, 0.5f});
  scaleToHeight(bar.icon.get(), h / 10);
  // The anchor is at mid-height, so half the displayed height below the top edge keeps the icon
  // flush with it.
  bar.icon->setPosition(origin.x, origin.y + h - displayedHeight(bar.icon.get()) / 2);
  bar.balance = textItem(dollars(wallet.balance()), h / 18, std::move(onPress));
  bar.balance->label()->setColor(balanceColour);
  return bar;
}

}  // namespace game::ui
