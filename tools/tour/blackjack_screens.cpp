// The blackjack table: betting, the deal, the player's turn, a bust, a win, a
// push and the wallet panel.
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tests/casino/Deal.h"
#include "tools/tour/Tour.h"

namespace {

using casino_test::Dealt;
using casino_test::startsWith;
using game::testing::GameSession;
using Phase = blackJackScene::Phase;

blackJackScene* table(GameSession& game) {
  return game.layer<blackJackScene>(game::SceneId::BlackJack);
}

void stepUntil(GameSession& game, const std::function<bool()>& done, double seconds = 20) {
  for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) game.h.step();
}

// From the main menu to the table, the first deal arranged.
void enterTable(GameSession& game, const std::function<bool(const Dealt&)>& deal = nullptr) {
  game.install({{"money", 245}});
  game.launch();
  if (deal) casino_test::arrangeFirstDeal(deal);
  game.mainMenu()->enterBlackJack(nullptr);
  game.finishTransition();
  stepUntil(game, [&] { return table(game)->phase() == Phase::Betting; });
}

void untilPlayerTurn(GameSession& game, const std::function<bool(const Dealt&)>& deal, int stake) {
  enterTable(game, deal);
  if (stake == 1) table(game)->bet1(nullptr);
  if (stake == 5) table(game)->bet5(nullptr);
  if (stake == 10) table(game)->bet10(nullptr);
  stepUntil(game, [&] { return table(game)->phase() == Phase::PlayerTurn; });
}

void hit(GameSession& game) {
  table(game)->flipPlayerCard(nullptr);
  game.h.advance(0.9);
}

}  // namespace

TOUR_SCREEN(blackjack_betting) {
  enterTable(game);
}

TOUR_SCREEN(blackjack_mid_deal) {
  enterTable(game, startsWith({9, 10, 1, 4}));
  table(game)->bet5(nullptr);
  game.h.advance(1.6);  // the player's second card turning on its way
}

TOUR_SCREEN(blackjack_player_five_cards) {
  // Five cards without an ace that stay under 21; the dealer shows a ten.
  untilPlayerTurn(
      game,
      [](const Dealt& d) {
        const int sum = d[0] + d[2] + d[4] + d[5] + d[6];
        for (int i : {0, 2, 4, 5, 6})
          if (d[i] == 1) return false;
        return sum <= 20 && d[1] == 10 && d[3] == 8;
      },
      10);
  for (int i = 0; i < 3; ++i) hit(game);
}

TOUR_SCREEN(blackjack_player_bust) {
  untilPlayerTurn(game, startsWith({10, 6, 5, 10, 9}), 5);
  hit(game);
  game.h.advance(0.3);  // the hole card turning
}

TOUR_SCREEN(blackjack_win) {
  untilPlayerTurn(game, startsWith({10, 10, 9, 7}), 10);
  table(game)->foldPlayerCard(nullptr);
  stepUntil(game, [&] { return table(game)->phase() == Phase::Result; });
  game.h.advance(1.2);  // the result label at its largest
}

TOUR_SCREEN(blackjack_bust_result) {
  // 24 against the dealer's 18, who stands.
  untilPlayerTurn(game, startsWith({10, 10, 5, 8, 9}), 5);
  hit(game);
  stepUntil(game, [&] { return table(game)->phase() == Phase::Result; });
  game.h.advance(1.2);  // "bust" beside the loss at its largest
}

TOUR_SCREEN(blackjack_push) {
  untilPlayerTurn(game, startsWith({10, 10, 9, 9}), 5);
  table(game)->foldPlayerCard(nullptr);
  stepUntil(game, [&] { return table(game)->phase() == Phase::Result; });
  game.h.advance(1.2);  // 19 against 19: "push"
}

TOUR_SCREEN(blackjack_wallet_panel) {
  enterTable(game);
  table(game)->describeWalletCallback(nullptr);
}

TOUR_SCREEN(blackjack_dealer_draws) {
  // The dealer takes a third card to reach 17; the player's 19 wins.
  untilPlayerTurn(game, startsWith({10, 10, 9, 4, 3}), 5);
  table(game)->foldPlayerCard(nullptr);
  stepUntil(game, [&] { return table(game)->phase() == Phase::Result; });
  game.h.advance(1.2);  // the result label at its largest
}
