// The main menu's dialog while the wait between auctions runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/AuctionWaitDialog.h"
#include "tests/auction/Road.h"

using auction_test::Road;

namespace {
// Stands in for the main menu: a bare layer with one menu on it, run as the MainMenu scene. The
// shared pointers keep both nodes alive for the length of a test, and the step at the end lets the
// scene start before a dialog is opened on it.
struct Menu {
  std::shared_ptr<eng::Layer> layer = eng::Layer::create();
  std::shared_ptr<eng::Menu> menu = eng::Menu::create();
  explicit Menu(Road& road) {
    layer->addChild(menu);
    road.h.runScene(game::ui::wrapInScene(game::SceneId::MainMenu, layer));
    road.h.step();
  }
};
}  // namespace

TEST(AuctionWait, ShowsTheTimeAsItWasAndHidesAVideoThatIsNotReady) {
  // A fresh Road per pass keeps the two cases apart; they differ just in whether a rewarded video
  // is ready.
  for (bool ready : {false, true}) {
    Road road;
    road.bridge().setRewardedReady(ready);
    Menu main(road);
    int casino = 0, video = 0;
    // The first callback belongs to the casino button and the second to the video button. The
    // third is left empty.
    openAuctionDelayedLayer(main.layer.get(), main.menu.get(), "03:17",
                            {[&] { ++casino; }, [&] { ++video; }, {}});
    eng::Node* dialog = main.layer->getChildByTag(kAuctionWaitDialogTag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 5);
    EXPECT_FALSE(main.menu->isEnabled());
    road.h.advance(10);
    EXPECT_NE(road.h.findText("03:17"), nullptr) << "a copy: it does not count down";
    EXPECT_NE(road.h.findText("next auction starts after:"), nullptr);
    eng::Node* watch = road.h.findText("Watch video ad to enter auction now");
    EXPECT_EQ(watch != nullptr, ready);
    if (ready) {
      ASSERT_TRUE(road.h.tap(watch));
      EXPECT_EQ(video, 1);
    }
    // Tapping the video button must leave the dialog open, as the casino and close texts are still
    // looked up in it afterwards.
    ASSERT_TRUE(road.h.tapText("while waiting you can go to casino"));
    EXPECT_EQ(casino, 1);
    ASSERT_TRUE(road.h.tapText("close"));
    EXPECT_EQ(main.layer->getChildByTag(kAuctionWaitDialogTag), nullptr);
    EXPECT_TRUE(main.menu->isEnabled());
  }
}

TEST(AuctionWait, LongTranslationsOfItsButtonsStayInsideThePanel) {
  const auto assets = std::filesystem::temp_directory_path() / "crateloft-wait-long-text";
  std::filesystem::create_directories(assets);
  // With a single space among 81 characters there is one place to wrap, and the 40 wide letters on
  // either side still have to fit.
  const std::string longText = std::string(40, 'W') + " " + std::string(40, 'W');
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the harness reads it.
  std::ofstream(assets / "Localized_en")
      << "\"while_waiting_enter_casino\" = \"" << longText << "\";\n"
      << "\"watch_ad_to_enter\" = \"" << longText << "\";\n";
  PurgeLocalizedStringCache();
  {
    // The inner block ends the session before the cache is purged and its assets folder is
    // deleted.
    eng::Harness::Options options;
    options.assets = assets;
    Road road(options);
    road.bridge().setRewardedReady(true);
    Menu main(road);
    openAuctionDelayedLayer(main.layer.get(), main.menu.get(), "03:17", {});
    const auto buttons = road.h.findAll([&](eng::Node* n) {
      return dynamic_cast<eng::MenuItemLabel*>(n) && n->displayedText() == longText;
    });
    ASSERT_EQ(buttons.size(), 2u);
    // The panel is two thirds of 2048, about 1365, so a button may be at most 1297 wide, plus half
    // a unit for rounding.
    const float panelWidth = 2048.0f * 2 / 3;
    for (eng::Node* b : buttons) EXPECT_LE(game::ui::displayedWidth(b), 0.95f * panelWidth + 0.5f);
  }
  // Keeps the long texts from reaching later tests in the same process.
  PurgeLocalizedStringCache();
  std::filesystem::remove_all(assets);
}
