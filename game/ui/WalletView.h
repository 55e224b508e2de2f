#pragma once
// What shows a scene's wallet: the balance label right of the wallet icon and
// the wallet dialog (how money regenerates, the rewarded video where the
// scene's row offers it, "close").
#include <functional>

#include "game/economy/Wallet.h"

namespace eng {
class Menu;
class Node;
}  // namespace eng

namespace game::ui {

// The balance "%i$" in `label` (a Label or MenuItemLabel), placed right of the
// wallet icon at its height, from now on at every change of the balance.
void showBalance(economy::Wallet& wallet, eng::Node* label, eng::Node* walletIcon);

// The wallet dialog: title, the two rate lines, the video button where the
// row offers it (hidden when no video is ready) and "close" (the scene's own
// close, or the plain closeLayer when `onClose` is empty).
void openWalletDialog(const economy::Wallet& wallet, eng::Node* layer, eng::Menu* sceneMenu,
                      bool videoReady, std::function<void()> onWatchVideo,
                      std::function<void()> onClose);

}  // namespace game::ui
