// The specials collection as a player meets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/specials/SpecialsScene.h"
#include "game/ui/SceneKit.h"
#include "tests/game/GameSession.h"

using game::testing::GameSession;
using game::ui::displayedHeight;
using game::ui::displayedWidth;

namespace {

// The positions checked below are worked out from this size. Column 1 lands at x = 2048 / 5 =
// 409.6, row 1 at y = 1536 * 3 / 4 = 1152 and row 2 at y = 768.
constexpr float W = 2048, H = 1536;

// An installed game holding these counts, opened on the specials scene.
SpecialsScene* openWith(GameSession& game, const std::map<std::string, int32_t>& values) {
  // The order matters: the values are stored before the launch, and the transition is run to its
  // end before the scene is asked for. The scene is reached through the main menu's own button, so
  // the tests that use this helper also cover the way in.
  game.install(values);
  game.launch();
  game.h.tap(game.mainMenu()->specialsButton());
  game.finishTransition();
  return game.specials();
}

std::string picture(SpecialsScene* s, int code) {
  return s->button(code)->normalImage()->picture();
}

// The open popup is the scene's child with tag 2. Null means that none is open, and the tests use
// it in both senses.
eng::Node* popup(SpecialsScene* s) {
  return s->getChildByTag(2);
}

// The button and the label inside it show the same text, so labels are filtered out. Hidden nodes
// are found too, which lets a test tell a sell button that exists but is not shown from one that
// is missing. With several matches the last wins, and with none the result is null.
eng::Node* sellButton(GameSession& game) {
  eng::Node* found = nullptr;
  for (eng::Node* n : game.h.findAll([](eng::Node* n) {
         return n->displayedText() == "sell for 50$" && !dynamic_cast<eng::Label*>(n);
       })) {
    found = n;
  }
  return found;
}

}  // namespace

TEST(Specials, GridShowsCountsTiersAndGreyForNoneHeld) {
  GameSession game;
  // A row's tier is its smallest count. The first row holds 2, 3, 2 and 4, which gives tier 2. The
  // second lacks 22 and 24, so its smallest count is 0 and its tier is 0, in spite of the seven
  // copies of 23.
  SpecialsScene* s = openWith(
      game,
      {{"tier11", 2}, {"tier12", 3}, {"tier13", 2}, {"tier14", 4}, {"tier21", 1}, {"tier23", 7}});
  ASSERT_NE(s, nullptr);
  struct Row {
    int code;
    const char* picture;
    const char* count;
  };
  const Row rows[] = {{11, "specials/tier11.png", "2"},      {12, "specials/tier12.png", "3"},
                      {14, "specials/tier14.png", "4"},      {21, "specials/tier21.png", "1"},
                      {22, "specials/tier22_gray.png", "0"}, {23, "specials/tier23.png", "7"},
                      {24, "specials/tier24_gray.png", "0"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(picture(s, r.code), r.picture);
    EXPECT_EQ(s->countLabel(r.code)->getString(), r.count);
    EXPECT_EQ(s->button(r.code)->getTag(), r.code);
    // A code is the row digit followed by the column digit. Code 23 is row 2, column 3, so its
    // button belongs at x = 2048 * 3 / 5 = 1228.8 and y = 768.
    const int column = r.code % 10, row = r.code / 10;
    EXPECT_FLOAT_EQ(s->button(r.code)->getPositionX(), W * column / 5);
    EXPECT_FLOAT_EQ(s->button(r.code)->getPositionY(), row == 1 ? H * 3 / 4 : H / 2);
    EXPECT_NEAR(displayedWidth(s->button(r.code)), W / 10, 0.01);
    // The count sits on the button's top right corner.
    const eng::Rect box = s->button(r.code)->getBoundingBox();
    EXPECT_NEAR(s->countLabel(r.code)->getPositionX(), box.maxX(), 0.01);
    EXPECT_NEAR(s->countLabel(r.code)->getPositionY(), box.maxY(), 0.01);
  }
  EXPECT_EQ(s->moneyTierLabel()->getString(), "2");
  EXPECT_EQ(s->timeTierLabel()->getString(), "0");
  EXPECT_EQ(s->moneyTierLabel()->font(), "fonts/Marker Felt.ttf");
  // The tier digit stands one button width to the left of the first column: 409.6 - 204.8 = 204.8.
  EXPECT_NEAR(s->moneyTierLabel()->getPositionX(), W / 5 - displayedWidth(s->button(11)), 0.01);
  EXPECT_NEAR(displayedHeight(s->moneyTierLabel()), displayedHeight(s->button(11)) / 2, 0.01);
  // A title over the grid, and under it what the digit and the small numbers mean.
  for (const char* text : {"your specials", "the digit left of a row: the tier that row gives, up to 5",
                           "the small number on a special: the copies you hold"}) {
    eng::Node* label = game.h.findText(text);
    ASSERT_NE(label, nullptr) << text;
    EXPECT_TRUE(game.h.isShown(label));
  }
  // Y grows upwards, so the title is clear of the grid when its lower edge is above the upper edge
  // of the count on the first row. The check for the line below the grid is the mirror image of
  // this one.
  EXPECT_GT(game.h.findText("your specials")->getBoundingBox().minY(),
            s->countLabel(11)->getBoundingBox().maxY());
  EXPECT_LT(game.h.findText("the small number on a special: the copies you hold")
                ->getBoundingBox()
                .maxY(),
            s->button(21)->getBoundingBox().minY());
}

TEST(Specials, DescriptionExplainsTheRowAndOffersASaleOnlyForAHeldSpecial) {
  struct Row {
    int code;
    bool sell;
    const char* first;
  };
  struct RowWithPicture {
    int code;
    bool sell;
    const char* first;
    const char* picture;  // the special tapped, as the popup shows it
  };
  const RowWithPicture rows[] = {
      {11, true, "collect all row for\nfaster money regeneration", "specials/tier11.png"},
      {13, false, "collect all row for\nfaster money regeneration", "specials/tier13_gray.png"},
      {21, true, "collect all row for\nshorter time between auctions", "specials/tier21.png"},
      {24, false, "collect all row for\nshorter time between auctions",
       "specials/tier24_gray.png"}};
  for (const RowWithPicture& r : rows) {
    SCOPED_TRACE(r.code);
    GameSession game;
    // Each case gets a game of its own, so no popup or disabled menu carries over. One copy of 11
    // and two of 21 are held, so 13 and 24 are the cases with nothing to sell.
    SpecialsScene* s = openWith(game, {{"tier11", 1}, {"tier21", 2}});
    ASSERT_TRUE(game.h.tap(s->button(r.code)));
    ASSERT_NE(popup(s), nullptr);
    EXPECT_NE(game.findTextIn(popup(s), "special item"), nullptr) << "its title";
    auto* shown = dynamic_cast<eng::Sprite*>(
        popup(s)->getChildren().front()->getChildByTag(SpecialsScene::kPopupPictureTag));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(game.h.isShown(shown));
    EXPECT_EQ(shown->picture(), r.picture);
    EXPECT_EQ(popup(s)->getLocalZOrder(), 5);
    // The grid's menu is switched off while the popup is open, and this is what makes the tap on
    // another special below have no effect.
    EXPECT_FALSE(s->menu()->isEnabled());
    EXPECT_NE(game.h.findText(r.first), nullptr);
    eng::Node* sell = sellButton(game);
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(game.h.isShown(sell), r.sell);
    // The sell button carries the code of the special it would sell as its tag.
    EXPECT_EQ(sell->getTag(), r.code);

    // Tapping another special while the popup is open does nothing.
    game.h.tap(s->button(r.code == 11 ? 12 : 11));
    // If the tap on the other special had opened a second popup with the same tag, popup() would
    // still find one after this close.
    ASSERT_TRUE(game.h.tap(game.findTextIn(popup(s), "close")));
    EXPECT_EQ(popup(s), nullptr);
    EXPECT_TRUE(s->menu()->isEnabled());
  }
}

TEST(Specials, SellingTheLastCopy) {
  GameSession game;
  // A known time stamp in the recent past, so that the check after the sale can show that selling
  // leaves the regeneration clock as it was.
  const int32_t stamp = static_cast<int32_t>(game.h.clock().nowSeconds()) - 100;
  SpecialsScene* s = openWith(game, {{"tier12", 1}, {"money", 990}, {"lastMoneyTime", stamp}});
  // Sounds made on the way to the scene are dropped, so the coin counted below belongs to the
  // sale.
  game.h.audio().clear();
  ASSERT_TRUE(game.h.tap(s->button(12)));
  ASSERT_TRUE(game.h.tap(sellButton(game)));

  EXPECT_EQ(popup(s), nullptr);
  EXPECT_TRUE(s->menu()->isEnabled());
  EXPECT_EQ(picture(s, 12), "specials/tier12_gray.png");
  EXPECT_EQ(s->countLabel(12)->getString(), "0");
  EXPECT_EQ(game.h.saved().getInt("tier12"), 0);
  // 990 + 50 = 1040, which also shows that the 100 seconds since the stamp added nothing.
  EXPECT_EQ(game.storedMoney(), 1040);  // no cap on a sale
  EXPECT_EQ(game.played("audio/coin2.wav"), 1);
  EXPECT_EQ(game.h.saved().getInt("lastMoneyTime"), stamp);

  game.h.advance(61);  // above 1000 nothing regenerates
  EXPECT_EQ(game.storedMoney(), 1040);

  // The popup still opens for a special with no copies left; its sell button is there but hidden.
  ASSERT_TRUE(game.h.tap(s->button(12)));  // nothing left to sell
  EXPECT_FALSE(game.h.isShown(sellButton(game)));
}

// The tier is the smallest count of the row, at most 5, so a sale lowers it only when the count
// sold from becomes a new minimum below 5. Selling 12 from 2 2 2 2 leaves 2 1 2 2 and tier 1.
// Selling 13 from 6 6 6 6 leaves a minimum of 5, and the tier stays 5.
TEST(Specials, ASaleDropsTheTierOnlyWhenItBreaksAFullSet) {
  struct Row {
    const char* name;
    int32_t counts[4];  // of the row sold from
    int sold;           // code
    int before, after;
  };
  const Row rows[] = {{"2 2 2 2, sell 12", {2, 2, 2, 2}, 12, 2, 1},
                      {"3 1 1 1, sell 11", {3, 1, 1, 1}, 11, 1, 1},
                      {"1 1 1 1, sell 14", {1, 1, 1, 1}, 14, 1, 0},
                      {"6 6 6 6, sell 13 (capped at 5)", {6, 6, 6, 6}, 13, 5, 5},
                      {"7 6 6 9, time row, sell 22", {7, 6, 6, 9}, 22, 5, 5},
                      {"2 3 2 2, time row, sell 22", {2, 3, 2, 2}, 22, 2, 2},
                      {"1 2 2 2, time row, sell 21", {1, 2, 2, 2}, 21, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GameSession game;
    const int row = r.sold / 10;
    std::map<std::string, int32_t> values;
    // For the second row and c = 1 the key is "tier22", since 2 * 10 + 1 + 1 = 22.
    for (int c = 0; c < 4; ++c) values["tier" + std::to_string(row * 10 + c + 1)] = r.counts[c];
    SpecialsScene* s = openWith(game, values);
    eng::Label* tierLabel = row == 1 ? s->moneyTierLabel() : s->timeTierLabel();
    const char* tierKey = row == 1 ? "moneyTier" : "timeToAuctionTier";
    EXPECT_EQ(tierLabel->getString(), std::to_string(r.before));
    // Opening the scene has already stored the tier worked out from the counts, before anything is
    // sold.
    EXPECT_EQ(game.h.saved().getInt(tierKey), r.before);

    s->showDescription(s->button(r.sold));
    ASSERT_TRUE(game.h.tap(sellButton(game)));
    EXPECT_EQ(tierLabel->getString(), std::to_string(r.after));
    EXPECT_EQ(game.h.saved().getInt(tierKey), r.after);
    if (row == 1) {
      // The money tier is also held in memory, and that value has to follow the stored one after a
      // sale.
      EXPECT_EQ(moneyTier1, r.after);
    }
  }
}

TEST(Specials, BackKeyClosesThePopupFirstThenCrossFadesHome) {
  GameSession game;
  SpecialsScene* s = openWith(game, {{"tier11", 1}});
  s->showDescription(s->button(11));
  game.h.pressBack();
  EXPECT_EQ(popup(s), nullptr);
  // The same scene object is still running, so the first press was used up by the popup.
  EXPECT_EQ(game.specials(), s);
  EXPECT_FALSE(eng::Director::instance().isInTransition());

  game.h.pressBack();
  EXPECT_TRUE(eng::Director::instance().isInTransition());
  game.h.advance(0.5);
  EXPECT_FALSE(eng::Director::instance().isInTransition());
  EXPECT_NE(game.mainMenu(), nullptr);
}

TEST(Specials, CloseReturnsToTheMainMenu) {
  GameSession game;
  SpecialsScene* s = openWith(game, {});
  ASSERT_TRUE(game.h.tap(s->closeItem()));
  game.finishTransition();
  EXPECT_NE(game.mainMenu(), nullptr);
}

TEST(Specials, StaleStoredTiersAreRecomputedOnEntry) {
  GameSession game;
  game.install({{"tier11", 3}, {"tier12", 3}, {"tier13", 3}, {"tier14", 3}});
  game.launch();
  // The wrong tiers are written after the launch, so nothing done at the launch can have corrected
  // them. Entering the scene has to replace 0 by 3, the smallest of 3 3 3 3, and 4 by 0, as no
  // special of the second row is held.
  game.h.store().setInt("moneyTier", 0);
  game.h.store().setInt("timeToAuctionTier", 4);
  game.mainMenu()->openSpecials(nullptr);
  game.finishTransition();
  ASSERT_NE(game.specials(), nullptr);
  EXPECT_EQ(game.h.saved().getInt("moneyTier"), 3);
  EXPECT_EQ(game.h.saved().getInt("timeToAuctionTier"), 0);
  EXPECT_EQ(game.specials()->moneyTierLabel()->getString(), "3");
}

TEST(Specials, RegeneratesOnlineLikeEveryScene) {
  GameSession game;
  openWith(game, {{"money", 100}});
  // The starting amount is read once the scene is open, so money gained on the way there does not
  // upset the difference.
  const int32_t before = game.storedMoney();
  game.h.advance(60);
  EXPECT_EQ(game.storedMoney(), before + 3);
  EXPECT_EQ(game.played("audio/coin.wav"), 1);
}

// "close" of the Lithuanian and Russian string files is placed nearer the edge.
class SpecialsLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    assets_ = std::filesystem::temp_directory_path() / "crateloft-specials-lang";
    std::filesystem::create_directories(assets_);
    // Both files give "close" the same text and so the same width, which leaves the language as
    // the reason for a different position. Each temporary stream is closed at the end of its
    // statement, before a game reads the file.
    std::ofstream(assets_ / "Localized_en") << "\"EN\" = \"EN\";\n\"close\" = \"close\";\n";
    std::ofstream(assets_ / "Localized_lt") << "\"EN\" = \"LT\";\n\"close\" = \"close\";\n";
    PurgeLocalizedStringCache();
  }
  void TearDown() override {
    PurgeLocalizedStringCache();
    std::filesystem::remove_all(assets_);
  }
  // The centre of "close" as a share of its displayed width from the right edge.
  float closeShareFromEdge(const std::string& language) {
    // A test calls this for one language after another, and strings cached for the first would
    // otherwise be served to the second.
    PurgeLocalizedStringCache();
    eng::Harness::Options options;
    options.language = language;
    options.assets = assets_;
    GameSession game(options);
    game.install();
    game.h.runScene(SpecialsScene::createScene());
    SpecialsScene* s = game.specials();
    // A fatal assertion cannot be used in a function that returns a value. -1 matches neither
    // expected share, so a missing scene still fails the test.
    if (!s) return -1;
    // A share of 1 puts the centre one full width from the edge. At 0.55 half the width lies to
    // the right of the centre, which leaves a gap of 0.05 of the width.
    return (W - s->closeItem()->getPositionX()) / displayedWidth(s->closeItem());
  }
  std::filesystem::path assets_;
};

TEST_F(SpecialsLanguage, LithuanianCloseSitsNearerTheRightEdge) {
  EXPECT_NEAR(closeShareFromEdge("en"), 1.0, 1e-3);
  EXPECT_NEAR(closeShareFromEdge("lt"), 0.55, 1e-3);
}

TEST(Specials, ALongTranslationOfSellStaysInsideThePopup) {
  const auto assets = std::filesystem::temp_directory_path() / "crateloft-specials-long-sell";
  std::filesystem::create_directories(assets);
  std::ofstream(assets / "Localized_en") << "\"sell\" = \"" << std::string(24, 'W') << "\";\n";
  PurgeLocalizedStringCache();
  {
    // This inner block ends the game before the cache is purged and its asset folder is removed.
    eng::Harness::Options options;
    options.assets = assets;
    GameSession game(options);
    game.install({{"tier13", 1}});
    game.h.runScene(SpecialsScene::createScene());
    SpecialsScene* s = game.specials();
    ASSERT_NE(s, nullptr);
    s->showDescription(s->button(13));
    eng::Node* sell = nullptr;
    // The translated text does not match what sellButton() looks for, so the button is found by
    // its type and by the code in its tag.
    for (eng::Node* n : game.h.findAll([](eng::Node* n) {
           return dynamic_cast<eng::MenuItemLabel*>(n) && n->getTag() == 13;
         })) {
      sell = n;
    }
    ASSERT_NE(sell, nullptr);
    ASSERT_TRUE(game.h.isShown(sell));
    // World boxes are compared because the panel and the button need not share a parent, and local
    // coordinates would then not be comparable.
    const eng::Rect panel = popup(s)->getWorldBoundingBox();
    const eng::Rect box = sell->getWorldBoundingBox();
    EXPECT_GE(box.minX(), panel.minX());
    EXPECT_LE(box.maxX(), panel.midX());  // left of the middle, clear of "close"
  }
  PurgeLocalizedStringCache();
  std::filesystem::remove_all(assets);
}
