// The main menu as a player meets it: layout, sound switch, regeneration,
// dialogs and the back key, leaderboard and privacy buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/platform/Platform.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/ui/SceneKit.h"
#include "tests/game/GameSession.h"

using game::testing::GameSession;
using game::ui::displayedHeight;
using game::ui::displayedWidth;

namespace {
constexpr float W = 2048, H = 1536;  // the harness's frame

// Takes the box in world coordinates, so nodes with different parents, scales or anchor points can
// all be compared with screen positions.
eng::Vec2 centre(const eng::Node* n) {
  const eng::Rect box = n->getWorldBoundingBox();
  return {box.midX(), box.midY()};
}
}  // namespace

TEST(MainMenu, LayoutFollowsTheVisibleSize) {
  GameSession game;
  game.launch();
  HelloWorld* m = game.mainMenu();
  ASSERT_NE(m, nullptr);
  const float moreAppsW = W / 6, leaderboardW = W / 6;
  struct Row {
    const char* name;
    const eng::Node* node;
    // For the two corner pictures x holds the outer edge instead, W or 0, and y is not read: their
    // top is compared with H directly.
    eng::Vec2 at;   // centre on screen
    bool byHeight;  // which dimension is fixed
    float size;
  };
  const eng::Node* wallet = m->walletItem();
  // With H = 1536 an icon is 153.6 high, so its centre lies 76.8 below the top, at 1459.2. The
  // sound switch shares this centre line.
  const float topY = H - H / 20;  // icons of height H/10 touch the top edge
  const Row rows[] = {
      {"auction icon", m->auctionIcon(), {W - W * 0, topY}, true, H / 10},
      {"wallet", wallet, {0, topY}, true, H / 10},
      {"sound switch", m->soundSwitch(), {W / 2, topY}, true, H / 9},
      {"enter auction", game.h.findText("enter auction"), {W / 2, 2 * H / 3}, true, H / 18},
      {"enter casino", game.h.findText("enter casino"), {W / 2, H / 3}, true, H / 18},
      {"money shop", m->shopButton(), {moreAppsW, 2 * H / 3}, false, W / 10},
      {"more apps", m->moreAppsButton(), {moreAppsW, H / 3}, false, W / 6},
      {"leaderboard", m->leaderboardButton(), {W - leaderboardW, 2 * H / 3}, false, W / 6},
      {"specials", m->specialsButton(), {W - leaderboardW, H / 3}, false, W / 10},
      {"privacy", m->privacyButton(), {W - W / 20, H / 3}, false, W / 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A text that is not found must end the test here, because the size helpers below read the
    // node.
    ASSERT_NE(r.node, nullptr);
    // One dimension per row is compared; the other follows from the picture's or text's own
    // proportions.
    EXPECT_NEAR(r.byHeight ? displayedHeight(r.node) : displayedWidth(r.node), r.size, 0.5);
    if (r.node == m->auctionIcon() || r.node == wallet) {
      // Corner pictures: their outer edge on the screen's edge.
      const eng::Rect box = r.node->getWorldBoundingBox();
      EXPECT_NEAR(r.node == wallet ? box.minX() : box.maxX(), r.at.x, 0.5);
      EXPECT_NEAR(box.maxY(), H, 0.5);
    } else {
      EXPECT_NEAR(centre(r.node).x, r.at.x, 0.5);
      EXPECT_NEAR(centre(r.node).y, r.at.y, 0.5);
    }
  }
  // The balance sits right of the wallet, the countdown left of the auction
  // icon, both at their icon's height; the countdown is half the icon's height.
  const eng::Rect walletBox = wallet->getWorldBoundingBox();
  const eng::Rect balance = m->balanceItem()->getWorldBoundingBox();
  EXPECT_NEAR(displayedHeight(m->balanceItem()), H / 18, 0.5);
  EXPECT_NEAR(balance.midY(), walletBox.midY(), 0.5);
  // The balance may overlap the wallet by up to 2 units or stand less than 10 units away from it.
  EXPECT_GE(balance.minX(), walletBox.maxX() - 2);
  EXPECT_LT(balance.minX(), walletBox.maxX() + 10);
  const eng::Rect icon = m->auctionIcon()->getWorldBoundingBox();
  const eng::Rect countdown = m->countdownLabel()->getWorldBoundingBox();
  EXPECT_NEAR(countdown.maxX(), icon.minX(), 0.5);
  EXPECT_NEAR(countdown.midY(), icon.midY(), 0.5);
  EXPECT_NEAR(countdown.size.height, icon.size.height / 2, 0.5);
  EXPECT_EQ(m->countdownLabel()->font(), "fonts/DIGITALDREAM.ttf");
}

TEST(MainMenu, SoundSwitchIsKeptAndSilencesTheCoins) {
  GameSession game;
  game.launch();
  ASSERT_TRUE(game.h.tap(game.mainMenu()->soundSwitch()));
  EXPECT_FALSE(game.h.saved().getBool("sound"));
  // Index 1 is the switch's off position, matching the false just read from the saved settings.
  EXPECT_EQ(game.mainMenu()->soundSwitch()->getSelectedIndex(), 1);

  game.relaunch();  // leave and come back
  EXPECT_EQ(game.mainMenu()->soundSwitch()->getSelectedIndex(), 1);
  // One regeneration period without specials is 60 seconds, so 61 seconds hold exactly one credit:
  // 500 + 3 = 503. The money must still come while the sound is off.
  game.h.advance(61);
  EXPECT_EQ(game.balanceText(), "503$");
  EXPECT_EQ(game.h.audio().timesPlayed("audio/coin.wav"), 0);

  ASSERT_TRUE(game.h.tap(game.mainMenu()->soundSwitch()));
  EXPECT_TRUE(game.h.saved().getBool("sound"));
  // About 121 seconds have now passed since the relaunch, which takes in the second period's end
  // at 120 and stays well short of the third at 180.
  game.h.advance(60);
  EXPECT_EQ(game.balanceText(), "506$");
  // Two credits have been paid by now, but only the one after the sound came back on is heard,
  // hence 1 and not 2.
  EXPECT_EQ(game.h.audio().timesPlayed("audio/coin.wav"), 1);
}

TEST(MainMenu, OnlineRegeneration) {
  struct Row {
    int tier;
    int32_t balance;
    // Both are counted from the launch, whose single frame is part of them.
    double notYet, due;  // seconds of frames
    int32_t after;
  };
  // The second row shows the period shrinking from 60 to 10 seconds with the specials at 5. The
  // third shows that a step is paid whole: 999 is below 1000, so it becomes 1002 and is not cut to
  // 1000.
  const Row rows[] = {
      {0, 500, 59.5, 60.0, 503}, {5, 500, 9.5, 10.0, 503}, {0, 999, 59.5, 60.0, 1002}};
  for (const Row& r : rows) {
    // Packs both inputs into one number for the failure message: tier 5 with 500$ reads 50500.
    SCOPED_TRACE(r.tier * 10000 + r.balance);
    GameSession game;
    const int32_t held = r.tier;
    game.install({{"money", r.balance},
                  {"tier11", held},
                  {"tier12", held},
                  {"tier13", held},
                  {"tier14", held}});
    game.launch();  // one frame
    // The launch has already run one frame, so that sixtieth of a second is taken off to land on
    // notYet exactly, half a second before the credit.
    game.h.advance(r.notYet - 1.0 / 60);
    EXPECT_EQ(game.storedMoney(), r.balance);
    game.h.advance(r.due - r.notYet);
    EXPECT_EQ(game.storedMoney(), r.after);
    EXPECT_EQ(game.balanceText(), std::to_string(r.after) + "$");
    // The credit falls on the last frame run, so the stamp it writes equals the clock's present
    // whole second.
    EXPECT_EQ(game.h.saved().getInt("lastMoneyTime"),
              static_cast<int32_t>(game.h.clock().nowSeconds()));
    EXPECT_EQ(game.played("audio/coin.wav"), 1);
  }
}

TEST(MainMenu, RegenerationStopsAtAThousand) {
  GameSession game;
  game.install({{"money", 999}});
  game.launch();
  game.h.advance(60);
  EXPECT_EQ(game.storedMoney(), 1002);
  // Ten more periods would bring 30$ if regeneration went on; at 1002 the balance is past the
  // limit and stays put.
  game.h.advance(600);
  EXPECT_EQ(game.storedMoney(), 1002);
  EXPECT_EQ(game.balanceText(), "1002$");
}

TEST(MainMenu, EveryBalanceChangeGoesToTheLeaderboard) {
  GameSession game;
  game.bridge().setServicesSupported(true);
  game.launch();
  // Drops the calls made while launching, so the list below holds only what the single credit
  // causes.
  game.bridge().clear();
  game.h.advance(60);
  const std::vector<std::string> expected = {"isGPGSupported", "openLeaderboard",
                                             "submitScoreToLeaderboard"};
  EXPECT_EQ(game.bridge().methods(), expected);
  // Calling back() on an empty vector is undefined, so an empty list has to stop the test first.
  ASSERT_FALSE(game.bridge().calls().empty());
  EXPECT_EQ(game.bridge().calls().back().args, std::vector<game::HostArg>{503});
}

TEST(MainMenu, LeaderboardAndPrivacyButtons) {
  GameSession game;
  game.bridge().setServicesSupported(true);
  game.launch();
  game.h.step(1);
  game.bridge().clear();
  ASSERT_TRUE(game.h.tap(game.mainMenu()->leaderboardButton()));
  using Call = game::RecordingBridge::Call;
  const std::vector<Call> expected = {{"isGPGSupported", "()Z", {}},
                                      {"openLeaderboard", "(I)V", {0}},
                                      {"submitScoreToLeaderboard", "(I)V", {500}},
                                      {"isGPGSupported", "()Z", {}},
                                      {"openLeaderboard", "(I)V", {0}},
                                      {"openLeaderboardUI", "()V", {}}};
  EXPECT_EQ(game.bridge().calls(), expected);

  game.bridge().clear();
  ASSERT_TRUE(game.h.tap(game.mainMenu()->privacyButton()));
  EXPECT_EQ(game.bridge().methods(), std::vector<std::string>{"showPrivacyPolicy"});
  game.bridge().clear();
  // The desktop has no store: the game answers with its own panel, no host call.
  ASSERT_TRUE(game.h.tap(game.mainMenu()->moreAppsButton()));
  EXPECT_TRUE(game.bridge().calls().empty());
  EXPECT_NE(game.mainMenu()->getChildByTag(2), nullptr);
}

// On Android the more-apps button hands the store search to the link opener the
// host installed; on iPhone and iPad the maker's App Store page; elsewhere no
// link (the game's own panel instead).
TEST(MainMenu, MoreAppsOpensTheStoreOfTheRunningSystem) {
  struct Case {
    eng::System system;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {eng::System::Android, {"market://search?q=pub:Crateloft"}},
      {eng::System::IPhone, {"itms-apps://apps.apple.com/developer/crateloft"}},
      {eng::System::IPad, {"itms-apps://apps.apple.com/developer/crateloft"}},
      {eng::System::Other, {}},
  };
  for (const auto& c : cases) {
    GameSession game;
    game.launch();
    game.h.step(1);
    std::vector<std::string> opened;
    // The opener holds a reference to this round's list, so it is taken out again before the list
    // goes out of scope.
    eng::setLinkOpener([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // The override is set only around the tap, so the launch runs as the real system in every
    // case.
    eng::setSystemOverride(&c.system);
    ASSERT_TRUE(game.h.tap(game.mainMenu()->moreAppsButton()));
    eng::setSystemOverride(nullptr);
    eng::setLinkOpener(nullptr);
    EXPECT_EQ(opened, c.opened) << static_cast<int>(c.system);
  }
}

TEST(MainMenu, ADialogSwitchesTheMenuOffUntilClosed) {
  GameSession game;
  game.launch();
  HelloWorld* m = game.mainMenu();
  ASSERT_TRUE(game.h.tap(m->walletItem()));
  eng::Node* dialog = game.menuDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getLocalZOrder(), 5);
  EXPECT_FALSE(m->menu()->isEnabled());

  // The shop button lies outside the panel: nothing happens.
  game.h.tap(m->shopButton());
  // Comparing the pointer also rules out that the first dialog was replaced by a new one.
  EXPECT_EQ(game.menuDialog(), dialog);
  game.h.tap(m->soundSwitch());
  // Sound is on in a new game, so a tap that got through would have saved false.
  EXPECT_TRUE(game.h.saved().getBool("sound"));

  ASSERT_TRUE(game.h.tapText("close"));
  EXPECT_EQ(game.menuDialog(), nullptr);
  EXPECT_TRUE(m->menu()->isEnabled());
  // An enabled flag alone does not prove that taps arrive, so a button is pressed and must open a
  // dialog again.
  ASSERT_TRUE(game.h.tap(m->shopButton()));
  EXPECT_NE(game.menuDialog(), nullptr);
}

TEST(MainMenu, BackKeyClosesADialogFirstThenEndsTheGame) {
  for (int dialogTag : {2, 777}) {
    SCOPED_TRACE(dialogTag);
    GameSession game;
    game.launch();
    HelloWorld* m = game.mainMenu();
    if (dialogTag == 2) {
      m->buyMoneyCallback(nullptr);
    } else {
      // The ring-count chooser hangs under its own tag.
      m->addChild(eng::Node::create(), 5, 777);
      // Switched off by hand, as an open dialog leaves it, so that the check below proves the back
      // key itself switches it on.
      m->menu()->setEnabled(false);
    }
    game.h.pressBack();
    // The first press is used up by the dialog; only the next one, with nothing open, may end the
    // game.
    EXPECT_FALSE(eng::Director::instance().hasEnded());
    EXPECT_EQ(m->getChildByTag(dialogTag), nullptr);
    EXPECT_TRUE(m->menu()->isEnabled());
    game.h.keyRelease(7);  // backspace works like the back key
    EXPECT_TRUE(eng::Director::instance().hasEnded());
  }
}

TEST(MainMenu, OtherKeysDoNothing) {
  GameSession game;
  game.launch();
  // A dialog is open so that either effect of the back key, closing it or ending the game, would
  // show.
  game.mainMenu()->buyMoneyCallback(nullptr);
  game.h.keyRelease(5);
  game.h.keyRelease(8);
  EXPECT_NE(game.menuDialog(), nullptr);
  EXPECT_FALSE(eng::Director::instance().hasEnded());
}

TEST(MainMenu, SpecialsButtonCrossFadesToTheCollection) {
  GameSession game;
  game.launch();
  ASSERT_TRUE(game.h.tap(game.mainMenu()->specialsButton()));
  EXPECT_TRUE(eng::Director::instance().isInTransition());
  // Half a second of frames is enough for the cross-fade to finish, after which the collection is
  // the running scene.
  game.h.advance(0.5);
  EXPECT_FALSE(eng::Director::instance().isInTransition());
  EXPECT_NE(game.specials(), nullptr);
}

// On the desktop the leaderboard, privacy and more-apps buttons each open a
// panel of the game's own: the local best balances (kept in "scores" beside the
// settings file), the privacy policy and what else there is to play.
TEST(DesktopPanels, LeaderboardPrivacyAndMoreAppsAnswerWithAPanel) {
  GameSession game;
  game::setHostBridge(game::makeDesktopBridge());
  game.install({{"money", 800}});
  game.launch();
  HelloWorld* menu = game.mainMenu();
  auto lines = [&] {
    std::vector<std::string> out;
    eng::Node* dialog = game.menuDialog();
    if (!dialog) return out;
    eng::Node* panel = dialog->getChildren().front().get();
    for (int tag = HelloWorld::kHostPanelLineTag; panel->getChildByTag(tag); ++tag) {
      // A text wrapped to the panel, read as one line.
      std::string text = panel->getChildByTag(tag)->displayedText();
      std::replace(text.begin(), text.end(), '\n', ' ');
      out.push_back(text);
    }
    return out;
  };

  ASSERT_TRUE(game.h.tap(menu->leaderboardButton()));
  ASSERT_NE(game.menuDialog(), nullptr);
  EXPECT_NE(game.findTextIn(game.menuDialog(), "your best balances"), nullptr);
  EXPECT_EQ(lines(), std::vector<std::string>{"1.   800$"});
  ASSERT_TRUE(game.h.tap(game.findTextIn(game.menuDialog(), "close")));
  EXPECT_EQ(game.menuDialog(), nullptr);

  // A poorer and a richer visit later, the board keeps the best first.
  game.h.store().setInt("money", 300);
  game.h.store().flush();
  game.relaunch();
  ASSERT_TRUE(game.h.tap(game.mainMenu()->leaderboardButton()));
  game.h.store().setInt("money", 1200);
  game.h.store().flush();
  game.relaunch();
  ASSERT_TRUE(game.h.tap(game.mainMenu()->leaderboardButton()));
  EXPECT_EQ(lines(), (std::vector<std::string>{"1.   1200$", "2.   800$", "3.   300$"}));
  game.h.pressBack();
  game::setHostBridge(nullptr);  // the scores are written off the frame: wait for them
  std::ifstream scores(game.h.store().path().parent_path() / "scores");
  std::stringstream onDisk;
  onDisk << scores.rdbuf();
  EXPECT_EQ(onDisk.str(), "0 1200\n0 800\n0 300\n");
  game::setHostBridge(game::makeDesktopBridge());

  ASSERT_TRUE(game.h.tap(game.mainMenu()->privacyButton()));
  EXPECT_NE(game.findTextIn(game.menuDialog(), "privacy policy"), nullptr);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].find("collects no personal data"), std::string::npos);
  game.h.pressBack();

  ASSERT_TRUE(game.h.tap(game.mainMenu()->moreAppsButton()));
  EXPECT_NE(game.findTextIn(game.menuDialog(), "more games"), nullptr);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].find("only game"), std::string::npos);
  game.h.pressBack();
  EXPECT_EQ(game.menuDialog(), nullptr);
  game::setHostBridge(nullptr);
}

// The privacy policy and the more-games text are wrapped to their panel rather
// than shrunk to it: on a 4:3 and a 20:9 screen, in long-word languages and in
// Japanese, their lines stay about 40 pixels high at 1080 lines or more, inside
// the panel and clear of its title and "close".
TEST(DesktopPanels, TheirTextsWrapToThePanelAndStayReadable) {
  for (const char* language : {"en", "de", "lt", "ru", "ja"}) {
    for (const eng::Size frame : {eng::Size{1024, 768}, eng::Size{2400, 1080}}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(int(frame.width)) + "x" +
                   std::to_string(int(frame.height)));
      PurgeLocalizedStringCache();
      eng::Harness::Options options;
      options.frameSize = frame;
      options.language = language;
      GameSession game(options);
      game::setHostBridge(game::makeDesktopBridge());
      game.launch();
      for (const bool privacy : {true, false}) {
        SCOPED_TRACE(privacy ? "privacy" : "more games");
        HelloWorld* menu = game.mainMenu();
        ASSERT_TRUE(game.h.tap(privacy ? menu->privacyButton() : menu->moreAppsButton()));
        eng::Node* dialog = game.menuDialog();
        ASSERT_NE(dialog, nullptr);
        eng::Node* panel = dialog->getChildren().front().get();
        const eng::Node* text = panel->getChildByTag(HelloWorld::kHostPanelLineTag);
        const eng::Node* close = game.findTextIn(dialog, LocalizedString("close", "close"));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(close, nullptr);
        const std::string shown = text->displayedText();
        const float lines = 1.0f + float(std::count(shown.begin(), shown.end(), '\n'));
        const eng::Rect box = text->getWorldBoundingBox(), room = panel->getWorldBoundingBox();
        EXPECT_GE(box.size.height / lines, frame.height / 28) << shown;
        EXPECT_GE(box.minX(), room.minX());
        EXPECT_LE(box.maxX(), room.maxX());
        EXPECT_GT(box.minY(), close->getWorldBoundingBox().maxY());
        EXPECT_LT(box.maxY(), room.minY() + 0.9f * room.size.height);  // under the title
        game.h.pressBack();
        ASSERT_EQ(game.menuDialog(), nullptr);
      }
      game::setHostBridge(nullptr);
    }
  }
  PurgeLocalizedStringCache();
}

// A wrapped text keeps every character, no line wider than the room, and no
// last line of one or two characters ("す。" alone under a Japanese sentence).
TEST(WrapText, KeepsTheTextAndLeavesNoLoneCharactersOnTheLastLine) {
  GameSession game;
  const float height = 40;
  auto width = [&](const std::string& line) {
    auto probe = game::ui::systemLabel(line);
    return probe->getContentSize().width * height / probe->getContentSize().height;
  };
  struct Case {
    const char* text;
    const char* joint;  // what a line break stands for
  };
  const Case cases[] = {{"進行状況はこのコンピューターのファイルに残ります。", ""},
                        {"今のところCrateloftが唯一のゲームです。", ""},
                        {"Your progress stays in a file on this computer, a b", " "}};
  for (const Case& c : cases) {
    const float full = width(c.text);
    for (float room = 0.3f * full; room < full; room += 0.01f * full) {
      const std::string wrapped = game::ui::wrapText(c.text, height, room);
      SCOPED_TRACE(wrapped);
      std::vector<std::string> lines;
      std::stringstream in(wrapped);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      ASSERT_GE(lines.size(), 2u);
      std::string joined = lines[0];
      for (size_t i = 1; i < lines.size(); ++i) joined += c.joint + lines[i];
      EXPECT_EQ(joined, c.text);
      for (const std::string& line : lines) EXPECT_LE(width(line), room + 0.5f) << line;
      int last = 0;  // characters, not bytes
      for (char ch : lines.back())
        if (ch != ' ' && (static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++last;
      EXPECT_GE(last, 3) << lines.back();
    }
  }
}
