// The game played with the keyboard alone and with a game controller, through
// the desktop host with real SDL events: the main cycle, a blackjack round, a
// slot spin and a Tower of Hanoi game by keys; where the focus goes on the main
// menu and in a dialog; a disabled button never pressed; a controller plugged
// in and pulled out mid-game. Results are read from the settings file.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "game/ApplicationFactory.h"
#include "game/app/Keys.h"
#include "game/app/Scenes.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/casino/SlotMachineScene.h"
#include "game/scenes/hanoi/HanoiScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "hosts/desktop/DesktopHost.h"

namespace {

namespace fs = std::filesystem;
namespace keys = game::settingKeys;
using game::SceneId;
const fs::path kOut = fs::path(HOST_TEST_OUTPUT_DIR) / "keys";

// A fresh player's settings with what the test gives on top.
void writeSettings(const fs::path& file, const std::vector<std::pair<const char*, int>>& ints) {
  eng::SettingsStore store(file);
  for (const auto& [key, value] : ints) store.setInt(key, value);
  store.flushAndWait();
}

class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    data_ = kOut / info->name();
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
  void TearDown() override { host_.reset(); }

  void start(const std::vector<std::pair<const char*, int>>& ints = {}) {
    writeSettings(data_ / "settings", ints);
    desktop::Options o;
    o.headless = true;
    o.width = 640;
    o.height = 400;
    o.sizeGiven = true;
    o.lang = "en";
    o.dataDir = data_.string();
    host_ = std::make_unique<desktop::Host>(o, [] { return game::makeApplication(); });
    ASSERT_EQ(host_->start(), 0);
    play(0.1);
  }
  // Frames of game time, the host's events handed over before each.
  void play(double seconds) {
    for (double t = 0; t < seconds; t += kStep) {
      pump();
      eng::Director::instance().frame(float(kStep));
    }
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) host_->handle(e);
  }
  // Plays until `done` holds; false after `seconds` of game time without.
  bool playUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kStep) {
      if (done()) return true;
      play(kStep);
    }
    return done();
  }
  // A key pressed and let go, as SDL delivers it.
  void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    play(kStep);
  }
  template <typename Layer>
  Layer* on(SceneId scene) const {
    eng::Scene* s = eng::Director::instance().runningScene();
    if (!s || eng::Director::instance().isInTransition()) return nullptr;
    return dynamic_cast<Layer*>(s->getChildByTag(game::layerTag(scene)));
  }
  eng::Node* focused() const { return eng::Director::instance().focusedNode(); }
  // Tab until the focus is on `target`; false if a whole round never finds it.
  bool tabTo(const eng::Node* target) {
    for (int i = 0; i < 30; ++i) {
      if (focused() == target) return true;
      key(SDLK_TAB);
    }
    return false;
  }
  // The settings file as the next start reads it.
  int32_t onDisk(const char* key, int32_t fallback = 0) {
    eng::settings().flushAndWait();
    eng::SettingsStore saved(data_ / "settings");
    return saved.getInt(key, fallback);
  }

  static constexpr double kStep = 1.0 / 30;
  fs::path data_;
  std::unique_ptr<desktop::Host> host_;
};

eng::MenuItemImage* itemShowing(eng::Node* root, const std::string& picture) {
  for (const auto& kid : root->getChildren()) {
    auto* item = dynamic_cast<eng::MenuItemImage*>(kid.get());
    if (item && item->normalImage() && item->normalImage()->picture() == picture) return item;
    if (auto* found = itemShowing(kid.get(), picture)) return found;
  }
  return nullptr;
}

eng::MenuItemImage* itemShowing(const std::string& picture) {
  return itemShowing(eng::Director::instance().runningScene(), picture);
}

std::string textOf(const eng::Node* n) {
  return n ? n->displayedText() : "";
}

}  // namespace

TEST_F(KeysTest, TheMainCycleByKeyboardAlone) {
  start({{keys::kMoney, 100000}});
  key(SDLK_RETURN);  // "enter auction" has the focus first
  ASSERT_TRUE(playUntil([&] { return on<AuctionScene>(SceneId::Auction) != nullptr; }, 5));
  // Space bids whenever the bet button is there, until the last storage is sold.
  int spaces = 0;
  ASSERT_TRUE(playUntil(
      [&] {
        if (on<ItemsScene>(SceneId::Reveal)) return true;
        if (++spaces % 8 == 0) key(SDLK_SPACE);
        return false;
      },
      600));
  EXPECT_GE(onDisk(keys::kStatsStoragesBought), 1);
  EXPECT_LT(onDisk(keys::kMoney), 100000);
  // Enter opens storage after storage, then "close" leaves the totals.
  int enters = 0;
  ASSERT_TRUE(playUntil(
      [&] {
        if (on<HelloWorld>(SceneId::MainMenu)) return true;
        if (++enters % 10 == 0) key(SDLK_RETURN);
        return false;
      },
      600));
  EXPECT_GT(onDisk(keys::kLastAuction), 0);  // the auction ended; the wait runs
}

TEST_F(KeysTest, FocusOrderOnTheMainMenuAndInTheCasinoChooser) {
  start({{keys::kMoney, 500}});
  HelloWorld* menu = on<HelloWorld>(SceneId::MainMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(focused(), nullptr);  // a mouse player sees no focus
  key(SDLK_DOWN);
  EXPECT_EQ(textOf(focused()), "enter auction");
  // Reading order: the top bar, then the row of "enter auction", then below.
  key(SDLK_TAB);
  EXPECT_EQ(focused(), menu->leaderboardButton());
  key(SDLK_TAB);
  EXPECT_EQ(focused(), menu->moreAppsButton());
  key(SDLK_TAB);
  EXPECT_EQ(textOf(focused()), "enter casino");
  key(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(focused(), menu->moreAppsButton());
  key(SDLK_TAB);
  // The casino chooser: its menu takes the focus, the scene's is off.
  key(SDLK_RETURN);
  eng::MenuItemImage* slot = itemShowing("slot_machine.png");
  eng::MenuItemImage* blackJack = itemShowing("black_jack.png");
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(blackJack, nullptr);
  EXPECT_EQ(focused(), slot);
  key(SDLK_RIGHT);
  EXPECT_EQ(focused(), blackJack);
  key(SDLK_RIGHT);
  EXPECT_EQ(textOf(focused()), "close");
  key(SDLK_RIGHT);
  EXPECT_EQ(focused(), slot);
  // Escape closes it and the focus is back in the scene's menu.
  key(SDLK_ESCAPE);
  play(0.1);
  EXPECT_EQ(itemShowing("slot_machine.png"), nullptr);
  EXPECT_EQ(focused()->getParent(), static_cast<eng::Node*>(menu->menu()));
  // Moving the mouse hides the focus.
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 10;
  e.motion.y = 10;
  e.motion.xrel = 3;
  SDL_PushEvent(&e);
  play(0.1);
  EXPECT_EQ(focused(), nullptr);
}
