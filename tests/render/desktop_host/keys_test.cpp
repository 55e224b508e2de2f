// The game played with the keyboard alone and with a game controller, through
// the desktop host with real SDL events: the main cycle, a blackjack round, a
// slot spin and a Tower of Hanoi game by keys; where the focus goes on the main
// menu and in a dialog; a disabled button never pressed; a controller plugged
// in and pulled out mid-game. Results are read from the settings file.
#include "game/app/Keys.h"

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
#include "engine/render/GlRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/ApplicationFactory.h"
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

  void make(long frames = 0) {
    desktop::Options o;
    o.headless = true;
    o.width = 640;
    o.height = 400;
    o.sizeGiven = true;
    o.lang = "en";
    o.dataDir = data_.string();
    o.frames = frames;
    host_ = std::make_unique<desktop::Host>(o, [] { return game::makeApplication(); });
  }
  // The game started, its frames then driven here as the loop would.
  void start(const std::vector<std::pair<const char*, int>>& ints = {}) {
    writeSettings(data_ / "settings", ints);
    make();
    ASSERT_EQ(host_->start(), 0);
    play(kStep);
    host_->startControllers();  // as the loop does once its first frame is out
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

TEST_F(KeysTest, ABlackjackRoundByKeyboardAlone) {
  start({{keys::kMoney, 500}});
  for (int i = 0; i < 30 && textOf(focused()) != "enter casino"; ++i) key(SDLK_TAB);
  key(SDLK_RETURN);
  ASSERT_TRUE(tabTo(itemShowing("black_jack.png")));
  key(SDLK_RETURN);
  ASSERT_TRUE(playUntil([&] { return on<blackJackScene>(SceneId::BlackJack) != nullptr; }, 5));
  auto* table = on<blackJackScene>(SceneId::BlackJack);
  ASSERT_TRUE(playUntil([&] { return table->phase() == blackJackScene::Phase::Betting; }, 10));
  key(SDLK_5);  // bets 5
  EXPECT_NE(table->phase(), blackJackScene::Phase::Betting);
  // H once when the turn comes, then S; the round settles.
  int hits = 0;
  ASSERT_TRUE(playUntil(
      [&] {
        if (table->phase() == blackJackScene::Phase::PlayerTurn &&
            table->standButton()->isVisible())
          key(hits++ == 0 ? SDLK_h : SDLK_s);
        return table->phase() == blackJackScene::Phase::Result;
      },
      30));
  const int won = onDisk(keys::kStatsBlackJackWon), lost = onDisk(keys::kStatsBlackJackLost),
            pushed = onDisk(keys::kStatsBlackJackPushed);
  ASSERT_EQ(won + lost + pushed, 1);
  const int money = onDisk(keys::kMoney);
  if (won) {
    EXPECT_GT(money, 500);
  } else {
    EXPECT_EQ(money, lost ? 495 : 500);
  }
}

TEST_F(KeysTest, ASlotSpinBySpace) {
  start({{keys::kMoney, 500}});
  for (int i = 0; i < 30 && textOf(focused()) != "enter casino"; ++i) key(SDLK_TAB);
  key(SDLK_RETURN);
  EXPECT_EQ(focused(), itemShowing("slot_machine.png"));
  key(SDLK_SPACE);  // Space presses the focused item where no shortcut takes it
  ASSERT_TRUE(playUntil([&] { return on<slotMachineScene>(SceneId::SlotMachine) != nullptr; }, 5));
  auto* slot = on<slotMachineScene>(SceneId::SlotMachine);
  ASSERT_TRUE(playUntil([&] { return slot->spinButton()->isEnabled(); }, 5));
  key(SDLK_SPACE);
  EXPECT_NE(slot->phase(), slotMachineScene::Phase::Idle);
  ASSERT_TRUE(playUntil([&] { return slot->phase() == slotMachineScene::Phase::Idle; }, 30));
  EXPECT_EQ(onDisk(keys::kStatsSlotSpins), 1);
  // Space during a spin does nothing: the button is off.
  key(SDLK_SPACE);
  ASSERT_TRUE(playUntil([&] { return slot->phase() == slotMachineScene::Phase::Idle; }, 30));
  key(SDLK_ESCAPE);
  ASSERT_TRUE(playUntil([&] { return on<HelloWorld>(SceneId::MainMenu) != nullptr; }, 5));
}

TEST_F(KeysTest, AThreeRingTowerOfHanoiByKeyboardAlone) {
  start({{keys::kRingsOfHanoi, 3}});
  HelloWorld* menu = on<HelloWorld>(SceneId::MainMenu);
  ASSERT_NE(menu, nullptr);
  key(SDLK_TAB);
  ASSERT_TRUE(tabTo(menu->hanoiButton()));
  key(SDLK_RETURN);
  EXPECT_EQ(focused(), itemShowing("play1.png"));  // the chooser's play button first
  key(SDLK_RETURN);
  ASSERT_TRUE(playUntil([&] { return on<HanoiScene>(SceneId::Hanoi) != nullptr; }, 5));
  auto* puzzle = on<HanoiScene>(SceneId::Hanoi);
  // An empty tower to lift from and a drop onto a smaller ring are wrong moves.
  key(SDLK_2);
  EXPECT_EQ(puzzle->state(), HanoiScene::State::Idle);
  key(SDLK_1);  // lifts ring 3, the smallest, and shows it raised above the stack
  ASSERT_EQ(puzzle->state(), HanoiScene::State::Lifted);
  EXPECT_GT(puzzle->ring(3)->getPositionY(),
            puzzle->ring(1)->getPositionY() + 3 * puzzle->ring(1)->getBoundingBox().size.height);
  key(SDLK_2);  // down on the middle tower
  EXPECT_EQ(puzzle->board().moves(), 1);
  key(SDLK_1);
  key(SDLK_2);  // ring 2 onto ring 3: refused, ring 2 back on the left
  key(SDLK_1);
  key(SDLK_1);  // lifted and put back: no move
  EXPECT_EQ(puzzle->board().moves(), 1);
  EXPECT_EQ(puzzle->board().top(game::hanoi::Tower::Left), 2);
  EXPECT_EQ(puzzle->state(), HanoiScene::State::Idle);
  // From left {1, 2}, middle {3} to the right in the fewest moves.
  const SDL_Keycode moves[][2] = {{SDLK_2, SDLK_3}, {SDLK_1, SDLK_2}, {SDLK_3, SDLK_2},
                                  {SDLK_1, SDLK_3}, {SDLK_2, SDLK_1}, {SDLK_2, SDLK_3},
                                  {SDLK_1, SDLK_3}};
  for (const auto& move : moves) {
    key(move[0]);
    key(move[1]);
  }
  EXPECT_EQ(puzzle->state(), HanoiScene::State::Finished);
  EXPECT_EQ(puzzle->board().moves(), 8);
  EXPECT_EQ(onDisk(keys::kStars), 4);  // one move over the fewest
  ASSERT_TRUE(playUntil([&] { return on<HelloWorld>(SceneId::MainMenu) != nullptr; }, 5));
}

TEST_F(KeysTest, ADisabledButtonIsNeverPressed) {
  // No money: the chips are off; neither their keys nor the focus reach them.
  start({{keys::kMoney, 0}, {keys::kLastMoneyTime, 2000000000}});
  for (int i = 0; i < 30 && textOf(focused()) != "enter casino"; ++i) key(SDLK_TAB);
  key(SDLK_RETURN);
  ASSERT_TRUE(tabTo(itemShowing("black_jack.png")));
  key(SDLK_RETURN);
  ASSERT_TRUE(playUntil([&] { return on<blackJackScene>(SceneId::BlackJack) != nullptr; }, 5));
  auto* table = on<blackJackScene>(SceneId::BlackJack);
  ASSERT_TRUE(playUntil([&] { return table->phase() == blackJackScene::Phase::Betting; }, 10));
  for (SDL_Keycode chip : {SDLK_1, SDLK_5, SDLK_0}) key(chip);
  play(1);
  EXPECT_EQ(table->phase(), blackJackScene::Phase::Betting);
  for (int i = 0; i < 12; ++i) {
    key(SDLK_TAB);
    auto* item = dynamic_cast<eng::MenuItem*>(focused());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isVisible());
  }
  EXPECT_EQ(table->phase(), blackJackScene::Phase::Betting);
  EXPECT_EQ(onDisk(keys::kMoney, -1), 0);
}

namespace {
// A game controller plugged in through SDL's virtual joysticks.
struct VirtualPad {
  int index = -1;
  SDL_Joystick* joystick = nullptr;
  bool plug() {
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    return index >= 0;
  }
  // The host opens it as it hears of it; after that SDL gives us its joystick.
  SDL_Joystick* opened() {
    if (!joystick) joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    return joystick;
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(opened(), b, down ? 1 : 0);
  }
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(opened(), a, value);
  }
  void unplug() {
    SDL_JoystickDetachVirtual(index);
    joystick = nullptr;
  }
};
}  // namespace

// The driver's first code is made on a thread of its own, the GL context
// lent to it, while the main menu is built: building the menu must need no
// GL, or it would wait for that thread and the start would gain nothing.
TEST_F(KeysTest, TheMainMenuIsBuiltWithoutTheGlContextAndItsFirstFrameTakesItBack) {
  writeSettings(data_ / "settings", {});
  make();
  ASSERT_EQ(host_->start(), 0);
  auto* gl = dynamic_cast<eng::GlRenderer*>(&eng::Director::instance().renderer());
  ASSERT_NE(gl, nullptr);
  EXPECT_TRUE(gl->contextAway());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  play(kStep);
  EXPECT_FALSE(gl->contextAway());
  EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
  ASSERT_NE(on<HelloWorld>(SceneId::MainMenu), nullptr);
  EXPECT_GT(gl->stats().drawCalls, 10);
}

TEST_F(KeysTest, AControllerPluggedInBeforeTheStartIsFoundOnceTheFirstFrameIsOut) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  VirtualPad pad;
  ASSERT_TRUE(pad.plug()) << SDL_GetError();
  writeSettings(data_ / "settings", {});
  make(3);  // the program's own loop, three frames
  ASSERT_EQ(host_->start(), 0);
  EXPECT_EQ(host_->controllers(), 0u);  // not looked for before the first frame
  ASSERT_EQ(host_->loop(), 0);
  ASSERT_EQ(host_->controllers(), 1u);
  HelloWorld* menu = on<HelloWorld>(SceneId::MainMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(pad.opened(), nullptr);
  // It moves the focus as any pad does.
  for (int i = 0; i < 2; ++i) {
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    play(0.1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    play(0.1);
  }
  EXPECT_NE(focused(), nullptr);
  pad.unplug();
}

TEST_F(KeysTest, AControllerPluggedInMidGameWorksAtOnceAndPullingItOutChangesNothing) {
  // SDL hands a pad's events only to a window with the input focus, which an
  // offscreen window never gets.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  start();
  HelloWorld* menu = on<HelloWorld>(SceneId::MainMenu);
  ASSERT_NE(menu, nullptr);
  key(SDLK_TAB);  // the keyboard first
  key(SDLK_TAB);
  ASSERT_EQ(focused(), menu->leaderboardButton());
  VirtualPad pad;
  ASSERT_TRUE(pad.plug()) << SDL_GetError();
  play(0.1);
  ASSERT_EQ(host_->controllers(), 1u);
  ASSERT_NE(pad.opened(), nullptr);
  auto tap = [&](SDL_GameControllerButton b) {
    pad.button(b, true);
    play(0.1);
    pad.button(b, false);
    play(0.1);
  };
  tap(SDL_CONTROLLER_BUTTON_DPAD_UP);  // back to "enter auction"
  EXPECT_EQ(textOf(focused()), "enter auction");
  // The left stick moves the focus as the D-pad does, once per push.
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32000);
  play(0.3);
  EXPECT_EQ(focused(), menu->leaderboardButton());
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  play(0.1);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
  play(0.1);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  play(0.1);
  ASSERT_EQ(textOf(focused()), "enter auction");
  // A held on "enter auction", then the pad pulled out: nothing runs.
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  play(0.1);
  EXPECT_TRUE(static_cast<eng::MenuItem*>(focused())->isSelected());
  pad.unplug();
  play(1);
  EXPECT_EQ(host_->controllers(), 0u);
  ASSERT_EQ(on<HelloWorld>(SceneId::MainMenu), menu);
  EXPECT_EQ(textOf(focused()), "enter auction");
  EXPECT_FALSE(static_cast<eng::MenuItem*>(focused())->isSelected());
  // Another pad: its A starts the auction and its Start pauses it.
  VirtualPad second;
  ASSERT_TRUE(second.plug());
  play(0.1);
  ASSERT_EQ(host_->controllers(), 1u);
  pad = second;
  tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(playUntil([&] { return on<AuctionScene>(SceneId::Auction) != nullptr; }, 5));
  auto* auction = on<AuctionScene>(SceneId::Auction);
  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(auction->isPaused());
  pad.unplug();
  play(0.1);
}
