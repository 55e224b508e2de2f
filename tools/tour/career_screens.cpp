// A new player's way in and the career record: every how-to-play page, the
// first auction's "tap to bid" hint, and the record after a played career.
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "tools/tour/Tour.h"

namespace {

using game::testing::GameSession;

void helpPage(GameSession& game, int page) {
  game.launch();
  game.mainMenu()->openHelp(nullptr);
  game.mainMenu()->showHelpPage(page);
}

}  // namespace

TOUR_SCREEN(help_page_1_auction) {
  helpPage(game, 0);
}
TOUR_SCREEN(help_page_2_reveal) {
  helpPage(game, 1);
}
TOUR_SCREEN(help_page_3_specials) {
  helpPage(game, 2);
}
TOUR_SCREEN(help_page_4_wallet) {
  helpPage(game, 3);
}
TOUR_SCREEN(help_page_5_casino_and_puzzle) {
  helpPage(game, 4);
}
TOUR_SCREEN(help_page_6_keys) {
  helpPage(game, 5);
}

// A new player's first auction, the bidding open and nobody's bid yet.
TOUR_SCREEN(first_auction_bid_hint) {
  game.install();
  game.launch();
  game.mainMenu()->enterAuction(nullptr);
  game.finishTransition();
  auto* auction = game.layer<AuctionScene>(game::SceneId::Auction);
  for (int i = 0; i < 600 && auction && auction->phase() != AuctionScene::Phase::Bidding; ++i)
    game.h.step();
}

// A career of a few weeks: auctions, finds, the casino and the puzzle, one
// page of the record.
void careerRecord(GameSession& game, int page) {
  game.install({{"statsAuctions", 23},
                {"statsStoragesBought", 41},
                {"statsTotalPaid", 6870},
                {"statsTotalFound", 9415},
                {"statsBestFindValue", 1200},
                {"statsBestFindPicture", 7},
                {"statsSpecials", 9},
                {"statsBlackJackWon", 18},
                {"statsBlackJackLost", 21},
                {"statsBlackJackPushed", 3},
                {"statsSlotSpins", 140},
                {"statsSlotStaked", 140},
                {"statsSlotPaid", 95},
                {"statsHanoiBest3", 5},
                {"statsHanoiGames3", 4},
                {"statsHanoiBest4", 4},
                {"statsHanoiGames4", 2},
                {"statsHanoiBest5", 2},
                {"statsHanoiGames5", 1}},
               {{"statsBestFindBig", true}});
  game.launch();
  game.mainMenu()->openStats(nullptr);
  game.mainMenu()->showStatsPage(page);
}

TOUR_SCREEN(career_record) {
  careerRecord(game, 0);
}
TOUR_SCREEN(career_record_casino) {
  careerRecord(game, 1);
}
TOUR_SCREEN(career_record_hanoi) {
  careerRecord(game, 2);
}
