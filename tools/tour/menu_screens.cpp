// The main menu, its dialogs and the specials collection.
#include "engine/core/Director.h"
#include "engine/input/Input.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/specials/SpecialsScene.h"
#include "tools/tour/Tour.h"

namespace {

// Puts the player between two auctions: the last one was 197 seconds ago on the current day. With
// a clock at 10000, lastAuction is stored as 9803. Both values come from the session's own clock,
// so the gap is the same on each run.
void waiting(game::testing::GameSession& game) {
  const int32_t now = static_cast<int32_t>(game.h.clock().nowSeconds());
  game.install({{"money", 1234},
                {"lastAuction", now - 197},
                {"lastAuctionDay", game.h.clock().dayOfYear()}});
  game.launch();
}

// Tier 22 is left out of the saved counts on purpose of contrast: the sell popup below opens
// button 13, which has a count of 3, and the no-sell popup opens button 22, which has none.
void collection(game::testing::GameSession& game) {
  game.install(
      {{"tier11", 2}, {"tier12", 1}, {"tier13", 3}, {"tier14", 1}, {"tier21", 1}, {"tier23", 4}});
  game.launch();
  game.mainMenu()->openSpecials(nullptr);
  game.finishTransition();
}

}  // namespace

TOUR_SCREEN(main_menu_fresh) {
  game.launch();
}

TOUR_SCREEN(main_menu_waiting) {
  waiting(game);
}

TOUR_SCREEN(wallet_dialog) {
  game.bridge().setRewardedReady(true);
  game.launch();
  game.mainMenu()->describeWalletCallback(nullptr);
}

TOUR_SCREEN(money_shop) {
  game.launch();
  game.mainMenu()->buyMoneyCallback(nullptr);
}

TOUR_SCREEN(desktop_best_balances) {
  game.launch();
  // The balances are passed in directly, so the picture depends on no stored scores.
  game.mainMenu()->showHostPanel(game::HostPanel::Leaderboard, {1250, 980, 500});
}

TOUR_SCREEN(desktop_privacy_policy) {
  game.launch();
  game.mainMenu()->showHostPanel(game::HostPanel::PrivacyPolicy, {});
}

TOUR_SCREEN(desktop_more_apps) {
  game.launch();
  game.mainMenu()->showHostPanel(game::HostPanel::MoreApps, {});
}

TOUR_SCREEN(auction_wait_dialog) {
  game.bridge().setRewardedReady(true);
  waiting(game);
  // With the state from waiting() this call brings up the wait dialog over the menu, so no
  // finishTransition() follows.
  game.mainMenu()->enterAuction(nullptr);
}

TOUR_SCREEN(casino_chooser) {
  game.launch();
  game.mainMenu()->enterCasino(nullptr);
}

// The wait dialog's casino item: the chooser takes the wait dialog's place.
TOUR_SCREEN(casino_chooser_from_wait_dialog) {
  game.bridge().setRewardedReady(true);
  waiting(game);
  game.mainMenu()->enterAuction(nullptr);
  // The item is found by its text, looked up by key, so the tap can follow the language the tour
  // runs in.
  game.h.tapText(
      LocalizedString("while_waiting_enter_casino", "while waiting you can go to casino"));
}

TOUR_SCREEN(specials) {
  collection(game);
}

TOUR_SCREEN(specials_popup_sell) {
  collection(game);
  game.specials()->showDescription(game.specials()->button(13));
}

TOUR_SCREEN(specials_popup_no_sell) {
  collection(game);
  game.specials()->showDescription(game.specials()->button(22));
}

// The key focus: on "enter auction", where the first key puts it, and on the
// casino chooser's blackjack button.
TOUR_SCREEN(main_menu_key_focus) {
  game.launch();
  game.h.pressKey(eng::keys::kDown);
}

TOUR_SCREEN(casino_chooser_key_focus) {
  game.launch();
  game.mainMenu()->enterCasino(nullptr);
  game.h.pressKey(eng::keys::kTab);
  game.h.pressKey(eng::keys::kTab);
}
