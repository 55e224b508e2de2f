#pragma once
// The main menu's auction-wait dialog: opened by "enter auction" while the wait
// between auctions still runs. It shows the remaining time as it stood when it
// opened (the copy does not count down), and offers the casino or a rewarded
// video that ends the wait at once; the video item is hidden when no video is
// ready.
#include <functional>
#include <string>

namespace eng {
class Node;
class Menu;
}  // namespace eng

struct AuctionWaitActions {
  std::function<void()> enterCasino;        // "while waiting, enter casino"
  std::function<void()> showRewardedVideo;  // "watch video"
  std::function<void()> close;              // null: the main menu's closeLayer
};

// Opens the dialog on the main menu's layer (tag 2, z-order 5) and switches the
// main menu's own menu off. `remainingTime` is the countdown label's text now.
void openAuctionDelayedLayer(eng::Node* layer, eng::Menu* sceneMenu,
                             const std::string& remainingTime, AuctionWaitActions actions);

inline constexpr int kAuctionWaitDialogTag = 2;
