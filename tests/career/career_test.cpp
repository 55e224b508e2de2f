// A new player's way in and the career record, played through the harness:
// the how-to-play pages, the first auction's "tap to bid" hint, the record
// panel, and a damaged counter in the settings file.
#include "game/economy/Career.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/auction/AuctionState.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/SceneKit.h"
#include "game/ui/Stars.h"
#include "tests/game/GameSession.h"

using game::testing::GameSession;
using Phase = AuctionScene::Phase;

namespace {

// Only the frame size is set here. The other options keep their defaults, and a caller can still
// change them before it builds the session, as the language test does.
eng::Harness::Options screen(float w, float h) {
  eng::Harness::Options o;
  o.frameSize = {w, h};
  return o;
}

// The shown node with this tag inside the main menu's dialog.
eng::Node* inDialog(GameSession& game, int tag) {
  // With no dialog open this is null. The walk below stops at a null parent before it compares, so
  // nothing matches and the result is null.
  eng::Node* dialog = game.menuDialog();
  // The search is by tag alone and not limited to the dialog, so a node counts only if its chain
  // of parents leads to the dialog.
  for (eng::Node* n : game.h.findAll([&](eng::Node* n) { return n->getTag() == tag; })) {
    // A hidden node counts as absent, so a null result means "not there or not visible". The
    // checks on the "<" and ">" buttons rely on that.
    if (!game.h.isShown(n)) continue;
    for (eng::Node* p = n; p; p = p->getParent())
      if (p == dialog) return n;
  }
  return nullptr;
}

// The page's text as one line: the page wraps it to the screen's width.
std::string helpText(GameSession& game) {
  eng::Node* text = inDialog(game, HelloWorld::kHelpTextTag);
  // A page without its text node gives an empty string, which the page test then reports as an
  // empty page.
  std::string words = text ? text->displayedText() : "";
  // A phrase may be broken over two lines at some widths. With the breaks turned into spaces, a
  // search for "price you paid" finds it wherever the wrap falls.
  for (char& c : words)
    if (c == '\n') c = ' ';
  return words;
}

// The record's best stars for 3..8 rings, -1 where that count was never finished
// (its number dimmed, its stars grey).
std::vector<int> hanoiStars(GameSession& game) {
  std::vector<int> out;
  eng::Node* cells = inDialog(game, HelloWorld::kHanoiLineTag);
  // An empty result can never equal the six values a caller expects, so a missing line of cells
  // fails the comparison without a crash.
  if (!cells) return out;
  for (int rings = 3; rings <= 8; ++rings) {
    // Each cell is tagged with its number of rings, so the result's index is rings - 3: index 0 is
    // 3 rings, index 5 is 8.
    eng::Node* cell = cells->getChildByTag(rings);
    auto* stars = cell ? dynamic_cast<game::ui::StarRow*>(cell->getChildByTag(HelloWorld::kHanoiStarsTag))
                       : nullptr;
    // A cell without visible stars or without its number gives -2, which differs from -1 for
    // "never finished" and from any rating the tests expect. It also makes sure the number exists
    // before its opacity is read below.
    if (!stars || !game.h.isShown(stars) || !game.findTextIn(cell, std::to_string(rings))) {
      out.push_back(-2);
      continue;
    }
    // The dimmed number decides, not the stars: a count finished with a rating of 0 and one never
    // finished both earn no stars, but only the second is dimmed.
    const bool dimmed = game.findTextIn(cell, std::to_string(rings))->getOpacity() < 255;
    out.push_back(dimmed ? -1 : stars->earned());
  }
  return out;
}

bool dialogShows(GameSession& game, const std::string& text) {
  return game.findTextIn(game.menuDialog(), text) != nullptr;
}

// The same for a text the dialog may have wrapped into lines.
bool dialogShowsWrapped(GameSession& game, const std::string& text) {
  eng::Node* dialog = game.menuDialog();
  for (eng::Node* n : game.h.findAll([&](eng::Node* n) { return game.h.isShown(n); })) {
    std::string words = n->displayedText();
    for (char& c : words)
      if (c == '\n') c = ' ';
    // The whole text has to match once its line breaks are spaces. A label that merely contains
    // the wanted words is passed over.
    if (words != text) continue;
    for (eng::Node* p = n; p; p = p->getParent())
      if (p == dialog) return true;
  }
  return false;
}

// The text shown on the record's row named `name`: the label right of it at its height.
std::string valueBeside(GameSession& game, const std::string& name) {
  eng::Node* dialog = game.menuDialog();
  const eng::Node* label = game.findTextIn(dialog, name);
  // The failure comes back as text, so the caller's EXPECT_EQ prints which row is missing instead
  // of stopping at a null pointer.
  if (!label) return "(no row " + name + ")";
  const eng::Rect row = label->getWorldBoundingBox();
  // The filter picks by position over all the nodes found; the parent walk below then keeps only
  // those in the dialog. Where several lie right of the name, the first one found is taken, so a
  // row should hold a single value.
  for (eng::Node* n : game.h.findAll([&](eng::Node* n) {
         if (n == label || n->displayedText().empty() || !game.h.isShown(n)) return false;
         const eng::Rect box = n->getWorldBoundingBox();
         // The centres must agree to within one unit of height, which keeps out the rows above and
         // below, and the value must start at or after the name's right edge.
         return std::abs(box.midY() - row.midY()) < 1 && box.minX() >= row.maxX();
       })) {
    for (eng::Node* p = n; p; p = p->getParent()) {
      if (p == dialog) return n->displayedText();
    }
  }
  return "(nothing beside " + name + ")";
}

// The result is null when that layer is not there. enterAuction turns this into its own false, so
// a test that asserted enterAuction can use the pointer directly.
AuctionScene* auction(GameSession& game) {
  return game.layer<AuctionScene>(game::SceneId::Auction);
}

// Needs the main menu on screen. The transition is run to its end before the layer is looked up,
// so the caller gets the auction ready to use.
bool enterAuction(GameSession& game) {
  if (!game.h.tapText("enter auction")) return false;
  game.finishTransition();
  return auction(game) != nullptr;
}

bool untilBidding(GameSession& game) {
  // The phase is read before each step, so an auction that is already bidding costs no frame. The
  // limit of 600 frames keeps an auction that never opens from hanging the test; it returns false
  // instead. Call this only after enterAuction has succeeded, as the layer is not checked for
  // null.
  for (int i = 0; i < 600; ++i) {
    if (auction(game)->phase() == Phase::Bidding) return true;
    game.h.step();
  }
  return false;
}

}  // namespace

// Walks the help forward to its last page, one page back, out with the back key, then in again and
// out with "close". The texts collected on the way forward serve later as the reference for the
// page reached by "<".
TEST(HowToPlay, PagesThroughEveryPartOfTheGameAndClosesLikeEveryDialog) {
  GameSession game;
  game.launch();
  HelloWorld* menu = game.mainMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> logged;
  // Set after the launch, so lines logged while the game starts do not count, only those logged
  // during the walk through the pages.
  eng::setLogSink([&](const std::string& tag, const std::string& line) {
    logged.push_back(tag + ": " + line);
  });
  ASSERT_TRUE(game.h.tap(menu->helpButton()));
  ASSERT_NE(game.menuDialog(), nullptr);
  EXPECT_FALSE(menu->menu()->isEnabled()) << "the menu behind the help is off";
  EXPECT_TRUE(dialogShows(game, "how to play"));

  // Forward through every page: each its own text, numbered, with "<" and ">"
  // only where there is a page to go to.
  const int pages = HelloWorld::helpPageCount();
  // An ASSERT, because the checks below index texts up to 5 and would read past the end with fewer
  // pages.
  ASSERT_EQ(pages, 6);
  std::vector<std::string> texts;
  for (int page = 0; page < pages; ++page) {
    SCOPED_TRACE(page);
    // The page index starts at 0 while the number on the panel starts at 1: index 0 shows "1/6"
    // and index 5 shows "6/6".
    EXPECT_EQ(menu->helpPage(), page);
    EXPECT_TRUE(dialogShows(game, std::to_string(page + 1) + "/" + std::to_string(pages)));
    texts.push_back(helpText(game));
    EXPECT_FALSE(texts.back().empty());
    EXPECT_EQ(inDialog(game, HelloWorld::kHelpPreviousTag) != nullptr, page > 0);
    eng::Node* next = inDialog(game, HelloWorld::kHelpNextTag);
    // With six pages, ">" is expected at indexes 0 to 4 and missing at 5. Together with the check
    // on "<", the first and last page each have one arrow and the others both.
    EXPECT_EQ(next != nullptr, page + 1 < pages);
    if (next) {
      // This tap is what turns the page for the next round of the loop. If it failed, every later
      // page would be compared with the wrong number, so the test stops here.
      ASSERT_TRUE(game.h.tap(next));
    }
  }
  EXPECT_NE(texts[0].find("10$"), std::string::npos) << "the auction page names the step";
  EXPECT_NE(texts[1].find("price you paid"), std::string::npos);
  // Any copy held sells, the last one too, as the collection's "sell" does.
  EXPECT_NE(texts[2].find("Any copy you hold sells for 50$"), std::string::npos) << texts[2];
  EXPECT_NE(texts[3].find("3$"), std::string::npos);
  EXPECT_NE(texts[4].find("Tower of Hanoi"), std::string::npos);
  EXPECT_NE(texts[5].find("Escape goes back"), std::string::npos) << "the last page names the keys";
  // Only neighbours are compared. Two equal texts in a row would mean that the number moved on but
  // the text did not.
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]);
  // The message after << is evaluated only when the check fails, so front() is read only when
  // there is at least one logged line.
  EXPECT_TRUE(logged.empty()) << "every page's pictures load: " << logged.front();
  eng::setLogSink(nullptr);

  // Back one page, then the back key closes the help.
  ASSERT_TRUE(game.h.tap(inDialog(game, HelloWorld::kHelpPreviousTag)));
  // The walk ended at index 5, so one tap on "<" leads to index 4, which is pages - 2.
  EXPECT_EQ(menu->helpPage(), pages - 2);
  EXPECT_EQ(helpText(game), texts[static_cast<size_t>(pages - 2)]);
  game.h.pressBack();
  EXPECT_EQ(game.menuDialog(), nullptr);
  EXPECT_TRUE(menu->menu()->isEnabled());
  EXPECT_NE(game.mainMenu(), nullptr) << "the back key closed the help, not the game";

  // It opens on the first page again, and "close" shuts it too.
  ASSERT_TRUE(game.h.tap(menu->helpButton()));
  // The help was closed at index 4, so a 0 here shows that the page is not remembered between
  // openings.
  EXPECT_EQ(menu->helpPage(), 0);
  ASSERT_TRUE(game.h.tap(game.findTextIn(game.menuDialog(), "close")));
  EXPECT_EQ(game.menuDialog(), nullptr);
  EXPECT_TRUE(menu->menu()->isEnabled());
}

TEST(FirstAuctionHint, ShowsInTheFirstAuctionUntilTheFirstBidAndNeverAgain) {
  GameSession game;
  game.install();
  game.launch();
  ASSERT_TRUE(enterAuction(game));
  AuctionScene* a = auction(game);
  ASSERT_NE(a->bidHint(), nullptr);
  EXPECT_TRUE(game.h.isShown(game.h.findText("tap to bid")));
  // The flag is on disk before any bid. That is why an auction left without bidding uses up the
  // hint too, as the next test checks.
  EXPECT_TRUE(game.h.saved().getBool("bidHintShown")) << "saved with the auction's start";
  // The bid further down needs the bidding phase. Waiting here also means the hint's place is
  // measured during bidding, when the player has to read it.
  ASSERT_TRUE(untilBidding(game));

  // It pulses, and covers neither a button nor a bidder's row.
  const uint8_t before = a->bidHint()->getOpacity();
  game.h.advance(0.5);
  const uint8_t after = a->bidHint()->getOpacity();
  EXPECT_NE(before, after);
  EXPECT_GE(after, 150);
  const eng::Rect hint = game.h.findText("tap to bid")->getWorldBoundingBox();
  int items = 0;
  // Only direct children of the auction's own menu are taken, so buttons that belong to another
  // menu do not enter the count below.
  for (eng::Node* item : game.h.findAll([&](eng::Node* n) {
         return dynamic_cast<eng::MenuItem*>(n) && n->getParent() == a->menu();
       })) {
    EXPECT_FALSE(eng::overlaps(hint, item->getWorldBoundingBox()));
    ++items;
  }
  // The count also guards the loop above: had the filter found no items, the overlap check would
  // have passed without testing anything.
  EXPECT_EQ(items, 4) << "wallet, money, bet and pause";
  EXPECT_FALSE(eng::overlaps(hint, a->clockFace()->getWorldBoundingBox()));
  for (int n = 1; n <= 6; ++n) {
    ASSERT_NE(a->bidder(n), nullptr);
    // Heights grow upwards, so each bidder's top edge has to lie below the bottom edge of the
    // hint. This is stricter than not overlapping: a bidder beside the hint fails as well.
    EXPECT_LT(a->bidder(n)->getWorldBoundingBox().maxY(), hint.minY()) << "bidder " << n;
  }

  ASSERT_TRUE(game.h.tap(a->betButton()));
  // One tap raises the player's bid from nothing to one step of 10, the "10$" that the help's
  // auction page names.
  EXPECT_EQ(playerBit, 10);
  // The pointer must be null, not just the node hidden, and the search for its text must find
  // nothing either.
  EXPECT_EQ(a->bidHint(), nullptr);
  EXPECT_EQ(game.h.findText("tap to bid"), nullptr);

  // The next process, the next auction: no hint.
  game.relaunch();
  ASSERT_TRUE(enterAuction(game));
  EXPECT_EQ(auction(game)->bidHint(), nullptr);
  EXPECT_EQ(game.h.findText("tap to bid"), nullptr);
}

TEST(FirstAuctionHint, OnlyEverInThePlayersFirstAuction) {
  struct Case {
    const char* what;
    std::map<std::string, int32_t> ints;
    bool firstAuctionShowsIt;
  };
  // The second case stores purchases but passes no "bidHintShown", so there the hint has to stay
  // away because of the purchase count alone.
  const Case cases[] = {
      {"a new player", {}, true},
      {"a player who has bought storages before the hint existed", {{"totalBagsBought", 3}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own session, so the flag saved in the first cannot hide the hint in the
    // second.
    GameSession game;
    game.install(c.ints);
    game.launch();
    ASSERT_TRUE(enterAuction(game));
    EXPECT_EQ(auction(game)->bidHint() != nullptr, c.firstAuctionShowsIt);
    // Left without a single bid: the second auction has no hint either.
    game.relaunch();
    ASSERT_TRUE(enterAuction(game));
    EXPECT_EQ(auction(game)->bidHint(), nullptr);
  }
}

TEST(CareerRecord, ThePanelShowsAScriptedCareerAndClosesWithTheBackKey) {
  GameSession game;
  // The amounts and counts all differ from one another, so a value shown on the wrong row cannot
  // pass by chance. For the puzzle, 3 rings have a best of 5, while 5 rings were finished once
  // with a rating of 0.
  game.install({{"statsAuctions", 7},
                {"statsStoragesBought", 11},
                {"statsTotalPaid", 640},
                {"statsTotalFound", 915},
                {"statsBestFindValue", 230},
                {"statsBestFindPicture", 12},
                {"statsSpecials", 4},
                {"statsBlackJackWon", 13},
                {"statsBlackJackLost", 14},
                {"statsBlackJackPushed", 15},
                {"statsSlotSpins", 16},
                {"statsSlotStaked", 18},
                {"statsSlotPaid", 45},
                {"statsHanoiBest3", 5},
                {"statsHanoiGames3", 2},
                {"statsHanoiBest5", 0},
                {"statsHanoiGames5", 1}},
               {{"statsBestFindBig", true}});
  game.launch();
  HelloWorld* menu = game.mainMenu();
  ASSERT_TRUE(game.h.tap(menu->statsButton()));
  ASSERT_NE(game.menuDialog(), nullptr);
  EXPECT_FALSE(menu->menu()->isEnabled());
  // The first page: the auctions and the best find.
  EXPECT_TRUE(dialogShows(game, "1/3"));
  EXPECT_EQ(valueBeside(game, "auctions entered"), "7");
  EXPECT_EQ(valueBeside(game, "storages bought"), "11");
  EXPECT_EQ(valueBeside(game, "total paid"), "640$");
  EXPECT_EQ(valueBeside(game, "total value found"), "915$");
  // Found minus paid: 915 - 640 = 275, shown with its plus sign.
  EXPECT_EQ(valueBeside(game, "profit"), "+275$");
  EXPECT_EQ(valueBeside(game, "specials found"), "4");
  EXPECT_EQ(valueBeside(game, "best find"), "230$");
  EXPECT_TRUE(dialogShows(game, "career record"));
  // The cast gives null for a missing node as well as for one that is not a sprite, so the ASSERT
  // below covers both.
  auto* best = dynamic_cast<eng::Sprite*>(inDialog(game, HelloWorld::kBestFindTag));
  ASSERT_NE(best, nullptr);
  // The picture number 12 comes from one key and the folder from the other: "statsBestFindBig" is
  // true, so the big picture is used.
  EXPECT_EQ(best->picture(), "itemsBig/12.png");
  // The second, turned to with ">": the casino. Each of the slot's values on
  // its own row, and its return: 45$ back of 18$.
  ASSERT_TRUE(game.h.tap(inDialog(game, HelloWorld::kStatsNextTag)));
  EXPECT_TRUE(dialogShows(game, "2/3"));
  EXPECT_EQ(valueBeside(game, "blackjack won"), "13");
  EXPECT_EQ(valueBeside(game, "blackjack lost"), "14");
  EXPECT_EQ(valueBeside(game, "blackjack pushes"), "15");
  EXPECT_EQ(valueBeside(game, "slot spins"), "16");
  EXPECT_EQ(valueBeside(game, "slot stakes"), "18$");
  EXPECT_EQ(valueBeside(game, "slot winnings"), "45$");
  // 45 * 100 / 18 = 250, so the return counts the whole payout against the stake and not only the
  // gain above it.
  EXPECT_EQ(valueBeside(game, "slot return"), "250%");
  // The third: the puzzle's best stars and what they mean; "<" goes back.
  ASSERT_TRUE(game.h.tap(inDialog(game, HelloWorld::kStatsNextTag)));
  EXPECT_TRUE(dialogShows(game, "3/3"));
  // Read from 3 rings up: 3 has five stars and 4 was never finished. 5 gives 0 and not -1, because
  // its one recorded game makes it finished although it earned no stars. 6 to 8 were never
  // finished.
  EXPECT_EQ(hanoiStars(game), (std::vector<int>{5, -1, 0, -1, -1, -1}));
  EXPECT_TRUE(
      dialogShowsWrapped(game, "5 stars for the fewest possible moves, fewer for every extra few"));
  EXPECT_EQ(inDialog(game, HelloWorld::kStatsNextTag), nullptr) << "no page after the last";
  ASSERT_TRUE(game.h.tap(inDialog(game, HelloWorld::kStatsPreviousTag)));
  EXPECT_TRUE(dialogShows(game, "2/3"));

  game.h.pressBack();
  EXPECT_EQ(game.menuDialog(), nullptr);
  EXPECT_TRUE(menu->menu()->isEnabled());
  EXPECT_NE(game.mainMenu(), nullptr);

  // A new player's record: zeros, no picture; "close" shuts it.
  GameSession fresh;
  fresh.launch();
  ASSERT_TRUE(fresh.h.tap(fresh.mainMenu()->statsButton()));
  // Paid, found, profit and best find on the first page, slot stakes and slot
  // winnings on the second.
  eng::Node* dialog = fresh.menuDialog();
  // Counts over both pages: four amounts on the first and two on the second make the 6 checked
  // below.
  size_t zeros = 0;
  for (eng::Node* n : fresh.h.findAll([](eng::Node* n) { return n->displayedText() == "0$"; })) {
    // The comparison yields 0 or 1, and the dialog occurs at most once in a node's chain of
    // parents, so each visible "0$" adds exactly one.
    for (eng::Node* p = n; p; p = p->getParent()) zeros += p == dialog && fresh.h.isShown(n);
  }
  EXPECT_EQ(inDialog(fresh, HelloWorld::kBestFindTag), nullptr);
  fresh.mainMenu()->showStatsPage(1);
  for (eng::Node* n : fresh.h.findAll([](eng::Node* n) { return n->displayedText() == "0$"; })) {
    // The dialog is asked for again instead of using the pointer from the first page, so the count
    // does not depend on the page turn keeping the same node.
    for (eng::Node* p = n; p; p = p->getParent()) zeros += p == fresh.menuDialog() && fresh.h.isShown(n);
  }
  EXPECT_EQ(zeros, 6u);
  EXPECT_EQ(valueBeside(fresh, "slot return"), "-") << "no return before the first stake";
  fresh.mainMenu()->showStatsPage(2);
  EXPECT_EQ(hanoiStars(fresh), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
  ASSERT_TRUE(fresh.h.tap(fresh.findTextIn(fresh.menuDialog(), "close")));
  EXPECT_EQ(fresh.menuDialog(), nullptr);
}

TEST(CareerRecord, ADamagedCounterReadsAsZeroAndTheOthersKeepTheirValues) {
  struct Case {
    const char* what;
    const char* line;  // what "statsTotalPaid"'s line becomes in the file
  };
  // In the first case the last character of the number is the letter O, not a zero, so it does not
  // read as a whole number. The second is a proper number, but no count can be negative.
  const Case cases[] = {{"an unreadable number", "i 64O statsTotalPaid"},
                        {"a negative count", "i -640 statsTotalPaid"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameSession game;
    game.install({{"statsAuctions", 7},
                  {"statsTotalPaid", 640},
                  {"statsTotalFound", 915},
                  {"statsSlotSpins", 16}});
    game.h.reopenStore();  // the first process is over
    const auto file = game.h.dataDir() / "settings";
    std::filesystem::remove(eng::SettingsStore::previousCopy(file));  // no earlier copy to help
    std::stringstream text;
    // Read and written back in binary, so apart from the one line replaced the file keeps its
    // exact bytes.
    text << std::ifstream(file, std::ios::binary).rdbuf();
    std::string damaged = text.str();
    const size_t at = damaged.find("i 640 statsTotalPaid");
    // Without the line, replace() would get npos as its position and throw. The ASSERT gives a
    // clear failure first.
    ASSERT_NE(at, std::string::npos);
    // 20 is the length of "i 640 statsTotalPaid". The new text may be longer, as "i -640
    // statsTotalPaid" is with 21 characters; the rest of the file moves along.
    damaged.replace(at, 20, c.line);
    // The temporary stream is flushed and closed at the end of this statement, so the damaged text
    // is in the file before the relaunch reads it.
    std::ofstream(file, std::ios::binary) << damaged;

    // Lines logged while the damaged file is loaded and shown are dropped, so they do not clutter
    // the test's output.
    eng::setLogSink([](const std::string&, const std::string&) {});
    game.relaunch();
    ASSERT_TRUE(game.h.tap(game.mainMenu()->statsButton()));
    eng::setLogSink(nullptr);
    // 915 - 0 = 915. The undamaged 640 would give +275, and a -640 taken at its word would give
    // +1555.
    EXPECT_TRUE(dialogShows(game, "+915$")) << "paid reads as 0, so the profit is all found";

    // The game reads the damaged counter as 0 and the others as they were; the
    // file keeps them all.
    const game::career::Record r = game::career::readRecord(game.h.store());
    EXPECT_EQ(r.totalPaid, 0);
    EXPECT_EQ(r.auctions, 7);
    EXPECT_EQ(r.totalFound, 915);
    EXPECT_EQ(r.slotSpins, 16);
    // The checks above read the running game's store, these read the file. The default of -1 tells
    // a key that was lost from one that was kept.
    const eng::SavedSettings disk = game.h.saved();
    EXPECT_EQ(disk.getInt("statsAuctions", -1), 7);
    EXPECT_EQ(disk.getInt("statsTotalFound", -1), 915);
    EXPECT_EQ(disk.getInt("statsSlotSpins", -1), 16);
    // The money is not among the values this test passes in. It stands for the settings outside
    // the career record, which the damaged line must leave alone too.
    EXPECT_EQ(disk.getInt("money", -1), 500);
  }
}

TEST(MainMenu, HelpAndRecordButtonsStandInTheBottomBandClearOfEveryOtherButton) {
  // Three shapes of screen, 16:9, 4:3 and 20:9, because a layout that fits one can collide on a
  // narrower or wider one.
  const eng::Size sizes[] = {{1920, 1080}, {2048, 1536}, {2400, 1080}};
  for (const eng::Size& size : sizes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                 std::to_string(static_cast<int>(size.height)));
    GameSession game(screen(size.width, size.height));
    game.launch();
    HelloWorld* m = game.mainMenu();
    ASSERT_NE(m, nullptr);
    const float W = size.width, H = size.height;
    const eng::Rect help = m->helpButton()->getWorldBoundingBox();
    const eng::Rect stats = m->statsButton()->getWorldBoundingBox();
    EXPECT_NEAR(help.midX(), m->moreAppsButton()->getPositionX(), 0.5) << "the left column";
    EXPECT_NEAR(stats.midX(), m->leaderboardButton()->getPositionX(), 0.5) << "the right column";
    // Heights grow upwards, so a sixth of the height is near the bottom: 180 on a screen 1080
    // high, 256 on one 1536 high.
    EXPECT_NEAR(help.midY(), H / 6, 0.5);
    EXPECT_NEAR(stats.midY(), H / 6, 0.5);
    EXPECT_NEAR(help.size.width, stats.size.width, 0.5);
    // The least width grows with the screen: 64 at a width of 1920, 80 at 2400.
    EXPECT_GT(help.size.width, W / 30) << "still a thumb's size";
    for (const eng::Rect& r : {help, stats}) {
      EXPECT_GE(r.minY(), 0);
      EXPECT_GE(r.minX(), 0);
      EXPECT_LE(r.maxX(), W);
    }
    std::vector<const eng::Node*> others = {m->hanoiButton(),
                                            m->moreAppsButton(),
                                            m->specialsButton(),
                                            m->shopButton(),
                                            m->leaderboardButton(),
                                            m->privacyButton(),
                                            game.h.findText("enter casino")};
    for (const eng::Node* other : others) {
      // A pointer can be null here, for instance when the text "enter casino" is not found, and
      // its box is read on the next lines.
      ASSERT_NE(other, nullptr);
      EXPECT_FALSE(eng::overlaps(help, other->getWorldBoundingBox())) << other->typeName();
      EXPECT_FALSE(eng::overlaps(stats, other->getWorldBoundingBox())) << other->typeName();
    }
  }
}

// In every language, on a small phone and on a wide one, each text of the help
// pages and of the record stays inside its panel and clear of the others.
TEST(CareerTexts, EveryLanguageFitsTheHelpAndTheRecord) {
  const char* const languages[] = {"en", "lt", "de", "it", "ru", "pl", "fr",
                                   "es", "pt", "nb", "ja", "ko", "zh", "zh_TW"};
  const eng::Size sizes[] = {{800, 480}, {2400, 1080}};
  for (const char* language : languages) {
    for (const eng::Size& size : sizes) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(static_cast<int>(size.width)));
      // Cached strings outlive a session. They are dropped before each one so that the texts are
      // looked up in the language set below and not taken from the previous round.
      PurgeLocalizedStringCache();
      eng::Harness::Options options = screen(size.width, size.height);
      options.language = language;
      GameSession game(options);
      game.launch();
      HelloWorld* menu = game.mainMenu();
      ASSERT_NE(menu, nullptr);
      // An ASSERT inside this lambda leaves only the lambda. A page that fails it is reported, and
      // the loops go on to the next page and language.
      auto check = [&](const std::string& what) {
        eng::Node* dialog = game.menuDialog();
        ASSERT_NE(dialog, nullptr) << what;
        const eng::Rect panel = dialog->getWorldBoundingBox();
        std::vector<eng::Node*> texts;
        // Labels directly inside a menu item are left out: they belong to their button, and only
        // the free texts of the page are measured against each other.
        for (eng::Node* n : game.h.findAll([&](eng::Node* n) {
               return !n->displayedText().empty() && game.h.isShown(n) &&
                      !dynamic_cast<eng::MenuItem*>(n->getParent());
             })) {
          for (eng::Node* p = n; p; p = p->getParent())
            if (p == dialog) texts.push_back(n);
        }
        // Without a minimum, a page that showed nothing would pass every check below.
        ASSERT_GE(texts.size(), 3u) << what;
        for (size_t i = 0; i < texts.size(); ++i) {
          const eng::Rect a = texts[i]->getWorldBoundingBox();
          EXPECT_TRUE(a.minX() >= panel.minX() && a.maxX() <= panel.maxX() &&
                      a.minY() >= panel.minY() && a.maxY() <= panel.maxY())
              << what << ": " << texts[i]->displayedText();
          // Starting at i + 1 compares each pair once and never a text with itself.
          for (size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(eng::overlaps(a, texts[j]->getWorldBoundingBox()))
                << what << ": " << texts[i]->displayedText() << " / " << texts[j]->displayedText();
          }
        }
      };
      for (int page = 0; page < HelloWorld::helpPageCount(); ++page) {
        // Turned to directly, without a tap on the help button or on ">", so each page is checked
        // even if an arrow does not work in some language.
        menu->showHelpPage(page);
        check("help page " + std::to_string(page + 1));
        // Lines of about 40 pixels on a 1080-line screen: wrapped, not shrunk.
        eng::Node* text = inDialog(game, HelloWorld::kHelpTextTag);
        ASSERT_NE(text, nullptr);
        const std::string shown = text->displayedText();
        // One more line than there are breaks, so a text without a break counts as one line and
        // the division below is never by zero.
        const float lines = float(1 + std::count(shown.begin(), shown.end(), '\n'));
        // The limit is 1080 / 28, about 38.6 per line, on the wide screen and 480 / 28, about
        // 17.1, on the small one. Text made to fit by shrinking would fall below it.
        EXPECT_GE(text->getWorldBoundingBox().size.height / lines, size.height / 28)
            << "help page " << page + 1;
      }
      // The help is closed before the record opens, so the dialog that check() measures next is
      // the record's.
      menu->closeLayer(nullptr);
      menu->openStats(nullptr);
      for (int page = 0; page < HelloWorld::statsPageCount(); ++page) {
        menu->showStatsPage(page);
        check("record page " + std::to_string(page + 1));
        // Every line of the record about 40 pixels on a 1080-line screen: a
        // long name takes a second line, it does not shrink.
        for (eng::Node* n : game.h.findAll([&](eng::Node* n) {
               return dynamic_cast<eng::Label*>(n) && !n->displayedText().empty() &&
                      game.h.isShown(n) && !dynamic_cast<eng::MenuItem*>(n->getParent());
             })) {
          bool inside = false;
          // The walk ends as soon as it meets the dialog. Labels of the menu behind it never do,
          // and are skipped, as their size is not the record's concern.
          for (eng::Node* p = n; p && !inside; p = p->getParent()) inside = p == game.menuDialog();
          if (!inside) continue;
          const std::string shown = n->displayedText();
          const float lines = float(1 + std::count(shown.begin(), shown.end(), '\n'));
          EXPECT_GE(n->getWorldBoundingBox().size.height / lines, size.height / 28)
              << "record page " << page + 1 << ": " << shown;
        }
      }
    }
  }
  // Leaves no strings of the last language, "zh_TW", in the cache for the tests that run after
  // this one.
  PurgeLocalizedStringCache();
}
