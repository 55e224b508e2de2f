// The storage auction and the reveal of what was bought.
#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "game/app/Keys.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/auction/AuctionState.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;
using Phase = AuctionScene::Phase;
namespace settingKeys = game::settingKeys;

// Looks the scene up again on each call, so it has to be called after the transition into the
// auction has finished.
AuctionScene* auction(GameSession& game) {
  return game.layer<AuctionScene>(game::SceneId::Auction);
}
ItemsScene* reveal(GameSession& game) {
  return game.layer<ItemsScene>(game::SceneId::Reveal);
}

// Checks the condition before each step, so nothing moves if it already holds. The limit counts
// steps at 60 to the second: the default 20 allows 1200. Running out of steps is not reported; the
// caller simply carries on with whatever state the game has reached.
void stepUntil(GameSession& game, const std::function<bool()>& done, double seconds = 20) {
  for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) game.h.step();
}

// From the main menu into the auction; the gate is still closed.
void enterAuction(GameSession& game) {
  game.install({{"money", 480}});
  game.launch();
  game.mainMenu()->enterAuction(nullptr);
  game.finishTransition();
}

void untilBidding(GameSession& game) {
  enterAuction(game);
  stepUntil(game, [&] { return auction(game)->phase() == Phase::Bidding; });
}

// Storage 2 bought for 60$: a big item, a box with special 12 and two items,
// and an empty box.
void revealOneStorage(GameSession& game) {
  game.install({{"money", 480}});
  auto& store = game.h.store();
  // Everything is stored under storage 2 before the scene is created. Box 2 gets a picture but
  // neither a special nor items, which makes it the empty one.
  store.setBool(settingKeys::storageWon(2), true);
  store.setInt(settingKeys::storagePrice(2), 60);
  store.setInt(settingKeys::storageTotalBoxes(2), 2);
  store.setInt(settingKeys::storageBigItemPicture(2, 1), 5);
  store.setInt(settingKeys::storageBoxPicture(2, 1), 17);
  store.setInt(settingKeys::storageBoxSpecial(2, 1), 12);
  store.setInt(settingKeys::storageBoxItem(2, 1, 1), 3);
  store.setInt(settingKeys::storageBoxItem(2, 1, 2), 1030);
  store.setInt(settingKeys::storageBoxPicture(2, 2), 40);
  store.flush();
  game.launch();
  game.h.runScene(ItemsScene::createScene());
  game.h.step();
}

// The reveal after `taps` taps on "next" (0: the entry the gate brings).
void revealEntry(GameSession& game, int taps) {
  // Each tap moves on one entry in the stored order: 0 is the big item, 1 the special of box 1, 2
  // and 3 its items 3 and 1030, 4 the empty box, 5 the totals.
  revealOneStorage(game);
  ItemsScene* r = reveal(game);
  stepUntil(game, [&] { return !r->isGateBusy(); });
  for (int i = 0; i < taps; ++i) {
    // goNextItem is called directly and not through the menu, so the loop itself waits until the
    // menu is enabled and the gate is at rest, as a real tap would need.
    stepUntil(game, [&] { return r->menu()->isEnabled() && !r->isGateBusy(); });
    game.h.step(2);
    r->goNextItem(nullptr);
  }
  game.h.advance(0.8);
}

}  // namespace

TOUR_SCREEN(auction_gate_closed) {
  enterAuction(game);
}

TOUR_SCREEN(auction_bidding_player_leads) {
  untilBidding(game);
  auction(game)->makeBet(nullptr);
  game.h.advance(0.5);
}

TOUR_SCREEN(auction_sold_to_you) {
  untilBidding(game);
  AuctionScene* a = auction(game);
  // With every bidder's maximum at 0, nobody should answer the player's bet, and the lot is
  // knocked down to the player.
  for (int n = 1; n <= 6; ++n) a->bidder(n)->setMaximumForTest(0);
  a->makeBet(nullptr);
  stepUntil(game, [&] { return a->phase() == Phase::KnockedDown; }, 10);
  game.h.advance(0.4);
}

TOUR_SCREEN(auction_bidding_bidder_leads) {
  untilBidding(game);
  AuctionScene* a = auction(game);
  // Leaves bidder 2 room to go above the player's bet; the wait ends once playerWinning turns
  // false, or after 540 steps.
  a->bidder(2)->setMaximumForTest(300);
  a->makeBet(nullptr);
  stepUntil(
      game, [] { return !playerWinning; }, 9);
  game.h.advance(0.4);
}

TOUR_SCREEN(auction_pause_panel) {
  untilBidding(game);
  auction(game)->pause(nullptr);
}

TOUR_SCREEN(auction_wallet_dialog) {
  untilBidding(game);
  auction(game)->describeWalletCallback(nullptr);
}

TOUR_SCREEN(auction_train_moving) {
  untilBidding(game);
  // Set only once bidding has begun, to cut short the wait for the train.
  biddingTime = 1;
  stepUntil(game, [&] { return auction(game)->phase() == Phase::TrainMoving; });
  game.h.advance(1.0);
}

TOUR_SCREEN(reveal_gate_closed) {
  revealOneStorage(game);
}

TOUR_SCREEN(reveal_big_item) {
  revealEntry(game, 0);
}

TOUR_SCREEN(reveal_special) {
  revealEntry(game, 1);
}

TOUR_SCREEN(reveal_small_item) {
  revealEntry(game, 2);
}

TOUR_SCREEN(reveal_empty_box) {
  revealEntry(game, 4);
}

TOUR_SCREEN(reveal_totals) {
  revealEntry(game, 5);
}

TOUR_SCREEN(reveal_exit_panel) {
  revealEntry(game, 2);
  reveal(game)->showExitForAndroid();
}

TOUR_SCREEN(reveal_no_storage_won) {
  // No storage keys are written here, unlike in revealOneStorage, so the scene finds nothing won.
  game.install();
  game.launch();
  game.h.runScene(ItemsScene::createScene());
}

// A frozen moment with all six bidders out, each showing a bid on its plate.
TOUR_SCREEN(auction_every_bidder_bids) {
  untilBidding(game);
  AuctionScene* a = auction(game);
  const float W = eng::Director::instance().visibleSize().width;
  for (int n = 1; n <= 6; ++n) {
    // Running actions are stopped first, otherwise a move in progress could carry the bidder away
    // from the position set next.
    a->bidder(n)->stopAllActions();
    a->bidder(n)->setPositionX(a->bidder(n)->shownX(W));
    a->bidder(n)->setLabelText(990);
  }
}
