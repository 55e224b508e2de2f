// The game's window as a desktop player uses it: resized to other shapes while
// a scene runs, switched to fullscreen and back, closed and opened again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nodes/Menu.h"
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
#include "game/scenes/specials/SpecialsScene.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/WindowPlace.h"

namespace {

namespace fs = std::filesystem;
// Each WindowTest works in a folder of its own below this one. The WindowPlace tests write
// straight into it, so they have to create it themselves.
const fs::path kOut = fs::path(HOST_TEST_OUTPUT_DIR) / "window";

// Empty lines are dropped, so "a\n\nb\n" counts as two lines and a trailing newline in captured
// output does not upset the tests that expect exactly one.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Drives a real desktop::Host by handing it SDL events directly and stepping the Director by hand.
// A test calls start() first, since the other helpers use host_ or the running scene without
// checking them.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    data_ = kOut / (std::string(info->test_suite_name()) + "." + info->name());
    // Files of an earlier run must go, or a test that remembers the window would open with the
    // place saved back then.
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
  void TearDown() override { host_.reset(); }

  // Remembering is off unless asked for, so a plain start() opens at the usual 1280 x 720, the
  // shape checkShapes() measures first.
  desktop::Options options(bool remember = false) const {
    desktop::Options o;
    o.headless = true;
    o.dataDir = data_.string();
    o.rememberWindow = remember;
    return o;
  }
  void start(desktop::Options o) {
    // The old host must be gone before the next is built. The assignment below alone would destroy
    // it only after the new one exists, with both using the one Director and the same data folder.
    host_.reset();
    host_ = std::make_unique<desktop::Host>(o, [] { return game::makeApplication(); });
    // A failed ASSERT returns from this helper alone: the frames are skipped, but the calling test
    // goes on.
    ASSERT_EQ(host_->start(), 0);
    frames(2);
  }
  // Events are handled before each step, and a step is a fixed 1/60 s however long it really
  // takes, so frames(30) is half a second of game time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pump();
      eng::Director::instance().frame(1.0f / 60);
    }
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) host_->handle(e);
  }
  // The size event is handed over by hand, so the host has heard of the change when this returns.
  // Its width and height fields stay zero: it says that the size changed, not to what. The pump
  // then takes whatever SDL queued itself.
  void resize(int w, int h) {
    SDL_SetWindowSize(host_->window(), w, h);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    host_->handle(e);
    pump();
  }
  // Takes window pixels, y down, not world units. The event skips SDL's queue, so its effect can
  // be checked on the next line.
  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    host_->handle(e);
  }
  // Sends a full press and release with the same key and modifiers, then handles the events SDL
  // queued in response, such as those of a fullscreen switch.
  void keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    host_->handle(e);
    e.type = SDL_KEYUP;
    host_->handle(e);
    pump();
  }
  // The three frames let the replacement happen, as callers read runningScene() right afterwards.
  void show(eng::ScenePtr scene) {
    eng::Director::instance().replaceScene(std::move(scene));
    frames(3);
  }
  SDL_Point windowSize() const {
    SDL_Point s{};
    SDL_GetWindowSize(host_->window(), &s.x, &s.y);
    return s;
  }
  SDL_Point windowPosition() const {
    SDL_Point p{};
    SDL_GetWindowPosition(host_->window(), &p.x, &p.y);
    return p;
  }

  // Expects the scene to be running in a 1280 x 720 window. It leaves the window at 720 x 1280
  // with a new scene from rebuild, so a further scene needs a fresh start().
  void checkShapes(const std::function<eng::ScenePtr()>& rebuild);

  fs::path data_;
  std::unique_ptr<desktop::Host> host_;
};

// Every shown node of the running scene, depth first.
void eachShown(eng::Node* node, const std::function<void(eng::Node*)>& fn) {
  // A hidden node ends the walk for its whole subtree, even where children are themselves marked
  // visible.
  if (!node->isVisible()) return;
  fn(node);
  for (const auto& child : node->getChildren()) eachShown(child.get(), fn);
}

// The pixel rectangle (x0, y0, x1, y1; y down) a node covers in the window now.
struct PixelBox {
  float x0, y0, x1, y1;
};
// Maps two opposite corners and sorts them, because the y axis turns over on the way: the upper
// corner in the world gets the smaller y in the window.
PixelBox pixelBox(eng::Node* node) {
  const eng::Rect r = node->getWorldBoundingBox();
  auto& d = eng::Director::instance();
  const eng::Vec2 a = d.worldToFrame(r.origin), b = d.worldToFrame({r.maxX(), r.maxY()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
bool inside(const PixelBox& b, float w, float h) {
  // Half a pixel absorbs the rounding of scaled positions: in a window 1024 wide, a right edge at
  // 1024.3 is inside and one at 1024.6 is not.
  const float slack = 0.5f;
  return b.x0 >= -slack && b.y0 >= -slack && b.x1 <= w + slack && b.y1 <= h + slack;
}

// The scene is resized to 4:3, 21:9 and a tall shape. What was whole in the
// 16:9 window stays whole in each, and pressing each of its buttons still
// selects that button (the press is then released outside the window, which
// fires nothing).
void WindowTest::checkShapes(const std::function<eng::ScenePtr()>& rebuild) {
  auto& d = eng::Director::instance();
  eng::Scene* scene = d.runningScene();
  ASSERT_NE(scene, nullptr);
  // Plain pointers into the running scene, which owns the nodes. They must not be followed once
  // rebuild's scene has replaced it.
  std::vector<eng::Node*> whole;
  eachShown(scene, [&](eng::Node* n) {
    const eng::Size s = n->getContentSize();
    // Nodes that already reach past the 16:9 window are left out, since nothing promises they fit
    // another shape. So are the scene itself and nodes without a size.
    if (n != scene && s.width > 0 && s.height > 0 && inside(pixelBox(n), 1280, 720))
      whole.push_back(n);
  });
  // With an empty list the loops below would pass without checking anything.
  ASSERT_GT(whole.size(), 5u);

  struct Shape {
    const char* name;
    int w, h;
  };
  for (const Shape& shape :
       {Shape{"4:3", 1024, 768}, Shape{"21:9", 1680, 720}, Shape{"tall", 720, 1280}}) {
    SCOPED_TRACE(shape.name);
    resize(shape.w, shape.h);
    // Stops here if the resize did not arrive, as the boxes below would be measured against the
    // wrong size.
    ASSERT_EQ(d.view()->frameSize(), eng::Size(float(shape.w), float(shape.h)));
    for (eng::Node* n : whole) {
      const PixelBox b = pixelBox(n);
      EXPECT_TRUE(inside(b, float(shape.w), float(shape.h)))
          << n->typeName() << " \"" << n->displayedText() << "\" at " << b.x0 << "," << b.y0
          << " - " << b.x1 << "," << b.y1;
    }
    int pressed = 0;
    for (eng::Node* n : whole) {
      auto* item = dynamic_cast<eng::MenuItem*>(n);
      auto* menu = item ? dynamic_cast<eng::Menu*>(item->getParent()) : nullptr;
      // Passes over items that could not take a press anyway: those not directly in a menu,
      // disabled, in a disabled menu or off screen. The count in pressed makes sure some were left
      // to test.
      if (!menu || !menu->isEnabled() || !item->isEnabled() || !item->isVisibleOnScreen()) continue;
      const PixelBox b = pixelBox(n);
      mouse(SDL_MOUSEBUTTONDOWN, int((b.x0 + b.x1) / 2), int((b.y0 + b.y1) / 2));
      EXPECT_TRUE(item->isSelected()) << "\"" << item->displayedText() << "\" missed";
      mouse(SDL_MOUSEBUTTONUP, -10, -10);
      EXPECT_FALSE(item->isSelected());
      ++pressed;
    }
    EXPECT_GT(pressed, 0);
    // A button that fired could have switched scenes, and the pointers in whole would then outlive
    // their nodes.
    EXPECT_EQ(d.runningScene(), scene) << "a cancelled press fired a button";
  }

  // Built again now, the scene lays out for the tall window and fills it.
  show(rebuild());
  eng::Scene* again = d.runningScene();
  ASSERT_NE(again, scene);
  // No bars are left. The old 1280 x 720 layout, scaled by 0.5625, would fill just 720 x 405 of
  // this window.
  EXPECT_EQ(d.shownArea(), eng::Rect(0, 0, 720, 1280));
  ASSERT_EQ(again->getChildrenCount(), 1u);
  EXPECT_EQ(again->getChildren()[0]->getContentSize(), eng::Size(720, 1280));
}

TEST_F(WindowTest, TheMainMenuStaysWholeInEveryShape) {
  start(options());
  checkShapes(&HelloWorld::createScene);
}

TEST_F(WindowTest, TheAuctionStaysWholeInEveryShape) {
  start(options());
  show(AuctionScene::createScene());
  checkShapes(&AuctionScene::createScene);
}

TEST_F(WindowTest, TheRevealStaysWholeInEveryShape) {
  start(options());
  auto& store = eng::settings();
  // Gives the reveal one won storage with a single box to show. The values must be in the store
  // before createScene() runs.
  store.setBool(game::settingKeys::storageWon(1), true);
  store.setInt(game::settingKeys::storagePrice(1), 50);
  store.setInt(game::settingKeys::storageTotalBoxes(1), 1);
  store.setInt(game::settingKeys::storageBoxPicture(1, 1), 1);
  store.setInt(game::settingKeys::storageBoxItem(1, 1, 1), 7);
  store.setInt(game::settingKeys::storageBigItemPicture(1, 1), 3);
  store.flush();
  show(ItemsScene::createScene());
  // Another half second of game time, so that checkShapes() picks its nodes from a scene that has
  // been running for a while.
  frames(30);
  checkShapes(&ItemsScene::createScene);
}

// The specials, the two casino games and the Tower of Hanoi, each opened from
// a 16:9 window and then resized, and built again for the last shape.
TEST_F(WindowTest, EveryOtherSceneStaysWholeInEveryShape) {
  struct Case {
    const char* name;
    eng::ScenePtr (*make)();
  };
  for (const Case& c : {Case{"specials", &SpecialsScene::createScene},
                        Case{"slot machine", &slotMachineScene::createScene},
                        Case{"blackjack", &blackJackScene::createScene},
                        Case{"Tower of Hanoi", &HanoiScene::createScene}}) {
    SCOPED_TRACE(c.name);
    // A new host for each scene, because checkShapes() left the last window tall and the next
    // check begins from 16:9.
    start(options());
    show(c.make());
    checkShapes(c.make);
  }
}

TEST_F(WindowTest, BarsTakeNoClicksAndTheNextSceneFillsTheNewShape) {
  start(options());
  auto& d = eng::Director::instance();
  resize(1024, 768);
  // 1280 x 720 scaled by 0.8 is 1024 x 576: bars of 96 pixels above and below.
  EXPECT_EQ(d.shownArea(), eng::Rect(0, 96, 1024, 576));
  bool anySelected = false;
  mouse(SDL_MOUSEBUTTONDOWN, 1000, 40);  // where the top-right buttons were cropped to before
  // Looked at before the release, which would clear a selection and hide the mistake. The press at
  // y 40 lies in the upper bar, rows 0 to 95.
  eachShown(d.runningScene(), [&](eng::Node* n) {
    if (auto* item = dynamic_cast<eng::MenuItem*>(n)) anySelected |= item->isSelected();
  });
  mouse(SDL_MOUSEBUTTONUP, 1000, 40);
  EXPECT_FALSE(anySelected);

  show(HelloWorld::createScene());
  EXPECT_EQ(d.runningScene()->layoutArea(), eng::Rect(0, 0, 1024, 768));
  EXPECT_EQ(d.shownArea(), eng::Rect(0, 0, 1024, 768));
  EXPECT_EQ(d.runningScene()->getChildByTag(11)->getContentSize(), eng::Size(1024, 768));
}

TEST_F(WindowTest, F11OrAltEnterTwiceReturnsToTheSameWindowAndEscapeStaysTheBackKey) {
  start(options());
  // Differs from the usual 1280 x 720, so a window that left fullscreen for the default size would
  // be noticed.
  resize(1100, 700);
  for (auto [sym, mod] : {std::pair{SDLK_F11, KMOD_NONE}, std::pair{SDLK_RETURN, KMOD_LALT}}) {
    keyDown(sym, Uint16(mod));
    EXPECT_TRUE(host_->isFullscreen());
    keyDown(sym, Uint16(mod));
    EXPECT_FALSE(host_->isFullscreen());
    EXPECT_EQ(windowSize().x, 1100);
    EXPECT_EQ(windowSize().y, 700);
    EXPECT_EQ(eng::Director::instance().view()->frameSize(), eng::Size(1100, 700));
  }
  keyDown(SDLK_ESCAPE);  // the back key in the main menu ends the game
  EXPECT_TRUE(eng::Director::instance().hasEnded());
}

TEST_F(WindowTest, EnterAloneIsTheGamesNotTheWindows) {
  start(options());
  keyDown(SDLK_RETURN);  // "enter auction" has the focus first
  EXPECT_FALSE(host_->isFullscreen());
  // One second of game time for the switch to the auction to finish.
  frames(60);
  auto* scene = eng::Director::instance().runningScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(scene->getChildByTag(game::layerTag(game::SceneId::Auction)), nullptr);
}

TEST_F(WindowTest, TheWindowIsTitledAndComesBackWhereItWas) {
  start(options(true));
  EXPECT_STREQ(SDL_GetWindowTitle(host_->window()), "Crateloft");
  resize(900, 600);
  SDL_SetWindowPosition(host_->window(), 40, 50);
  // Hands the host any move event SDL queued, before closing saves the place.
  pump();
  host_.reset();  // the game closes
  ASSERT_TRUE(fs::exists(data_ / "window"));
  EXPECT_TRUE(fs::exists(data_ / "settings"));

  start(options(true));
  EXPECT_EQ(windowSize().x, 900);
  EXPECT_EQ(windowSize().y, 600);
  EXPECT_EQ(windowPosition().x, 40);
  EXPECT_EQ(windowPosition().y, 50);
  // The first scene is laid out for the restored size, not for 1280 x 720 and then scaled.
  EXPECT_EQ(eng::Director::instance().visibleSize(), eng::Size(900, 600));

  // Closed in fullscreen, it opens in fullscreen and leaves it for the same window.
  keyDown(SDLK_F11);
  // What is saved here must be the fullscreen state together with the window's own 900 x 600, not
  // the size of the screen, or the F11 after the restart could not bring that window back.
  host_.reset();
  start(options(true));
  EXPECT_TRUE(host_->isFullscreen());
  keyDown(SDLK_F11);
  EXPECT_EQ(windowSize().x, 900);
  EXPECT_EQ(windowSize().y, 600);

  // A size asked for on the command line wins over the remembered one.
  host_.reset();
  auto sized = options(true);
  sized.width = 640;
  sized.height = 400;
  sized.sizeGiven = true;
  start(sized);
  EXPECT_EQ(windowSize().x, 640);
  EXPECT_EQ(windowSize().y, 400);
}

TEST_F(WindowTest, APlaceOnNoScreenOpensCentredAtTheUsualSize) {
  // The place is well formed but touches no screen. It is dropped as a whole, so its 800 x 500 is
  // not used either.
  ASSERT_TRUE(desktop::writeWindowPlace(data_ / "window", {90000, 90000, 800, 500, false}));
  start(options(true));
  EXPECT_EQ(windowSize().x, 1280);
  EXPECT_EQ(windowSize().y, 720);
  SDL_Rect screen;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  const SDL_Point at = windowPosition();
  // On a 1920 x 1080 screen at 0, 0 the window would open at 320, 180. The screen's own origin is
  // added because it need not be zero.
  EXPECT_EQ(at.x, screen.x + (screen.w - 1280) / 2);
  EXPECT_EQ(at.y, screen.y + (screen.h - 720) / 2);
}

TEST_F(WindowTest, ADamagedOrForeignFileIsIgnoredWithOneLine) {
  // Each text breaks one rule: a missing field, a zero width, a key given twice, a wrong first
  // line. The picture needs its explicit length of 12, because a string built from the bare
  // literal would end at the first zero byte.
  const std::string cases[] = {
      "",                                                                     // empty
      "crateloft window 1\nx 10\ny 20\nwidth 800\n",                          // cut short
      "crateloft window 1\nx 10\ny 20\nwidth 0\nheight 500\nfullscreen 0\n",  // no width
      "crateloft window 1\nx 10\ny 20\nwidth 800\nheight 500\nfullscreen 0\nx 3\n",
      std::string("\x89PNG\r\n\x1a\n\0\0\0", 12),  // a picture
      "money 500\nsound 1\n",                      // someone else's file
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    {
      // The inner block closes the file, so the text is on disk before it is read back.
      std::ofstream out(data_ / "window", std::ios::binary | std::ios::trunc);
      out << text;
    }
    ::testing::internal::CaptureStderr();
    const auto place = desktop::readWindowPlace(data_ / "window");
    const auto lines = linesOf(::testing::internal::GetCapturedStderr());
    EXPECT_FALSE(place.has_value());
    // Exactly one line: a bad file is neither passed over in silence nor reported once per wrong
    // field.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ignoring the window file"), std::string::npos) << lines[0];
  }
  // The game then opens at its usual size, and closing it writes a good file again.
  start(options(true));
  // The last text of the loop, the foreign one, is still in the file when this host starts.
  EXPECT_EQ(windowSize().x, 1280);
  EXPECT_EQ(windowSize().y, 720);
  host_.reset();
  ASSERT_TRUE(desktop::readWindowPlace(data_ / "window").has_value());
}

TEST(WindowPlace, ARememberedPlaceIsKeptOnAConnectedScreen) {
  // Two screens side by side: the first covers x 0 to 1920, the second x 1920 to 3200 with a
  // height of 1024.
  const std::vector<desktop::ScreenArea> screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    desktop::WindowPlace remembered;
    std::optional<desktop::WindowPlace> opens;
  };
  // A place is first cut to its screen's size, then pushed inside. The window at 2900, 500
  // overlaps the second screen alone, so x becomes 3200 - 800 = 2400 and y 1024 - 600 = 424. Too
  // small a size or no overlap gives no place at all, and the fullscreen flag passes through
  // unchanged.
  const Case cases[] = {
      {"where it was", {40, 50, 900, 600, false}, desktop::WindowPlace{40, 50, 900, 600, false}},
      {"on the second screen", {2000, 100, 800, 600, true},
       desktop::WindowPlace{2000, 100, 800, 600, true}},
      {"larger than any screen", {0, 0, 16384, 16384, false},
       desktop::WindowPlace{0, 0, 1920, 1040, false}},
      {"the title bar above the screen", {100, -300, 800, 600, false},
       desktop::WindowPlace{100, 0, 800, 600, false}},
      {"hanging off the right edge, mostly on the second", {2900, 500, 800, 600, false},
       desktop::WindowPlace{2400, 424, 800, 600, false}},
      {"far off every screen", {-1048576, 0, 800, 600, false}, std::nullopt},
      {"a tiny window", {10, 10, 1, 1, false}, std::nullopt},
      {"just under the smallest", {10, 10, desktop::kMinWindowWidth - 1, 600, false}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::fitWindowPlace(c.remembered, screens), c.opens) << c.what;
  EXPECT_EQ(desktop::fitWindowPlace({0, 0, 800, 600, false}, {}), std::nullopt) << "no screen";
}

TEST(WindowPlace, ReadsBackWhatItWrites) {
  fs::create_directories(kOut);
  const fs::path file = kOut / "round-trip-window";
  const desktop::WindowPlace place{-1200, 35, 1024, 600, true};  // on a screen to the left
  ASSERT_TRUE(desktop::writeWindowPlace(file, place));
  EXPECT_EQ(desktop::readWindowPlace(file), place);
  // No temporary file may stay beside the finished one.
  EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp")));
  // A missing folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(desktop::writeWindowPlace(kOut / "no-such-folder" / "window", place));

  // Written the way the game writes its files: through a link, to the file it names.
  const fs::path real = kOut / "window-kept-elsewhere";
  const fs::path link = kOut / "window-link";
  // Both leftovers must go: create_symlink fails on an existing name, and an old target could pass
  // for the one written below.
  fs::remove(real);
  fs::remove(link);
  // The target is a bare file name, which resolves against the link's own folder. It does not
  // exist yet, so the write has to create it through the link.
  fs::create_symlink(real.filename(), link);
  ASSERT_TRUE(desktop::writeWindowPlace(link, place));
  // Renaming a finished file onto the link's path would have replaced the link with a plain file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(desktop::readWindowPlace(real), place);
}

TEST(WindowPlace, ASignWithoutDigitsIsNoNumber) {
  const std::string good = "crateloft window 1\nx -40\ny 20\nwidth 800\nheight 500\nfullscreen 0\n";
  ASSERT_TRUE(desktop::parseWindowPlace(good).has_value());
  EXPECT_EQ(desktop::parseWindowPlace(good)->x, -40);
  for (const char* line : {"x -", "x ", "x --4", "x 4-"}) {
    SCOPED_TRACE(line);
    std::string text = good;
    // Swaps the five characters of "x -40" and leaves the other lines valid, so a refusal can come
    // from this number alone: a sign without digits, nothing, two signs, or a sign after the
    // digit.
    text.replace(text.find("x -40"), 5, line);
    EXPECT_FALSE(desktop::parseWindowPlace(text).has_value());
  }
}

TEST(WindowIcon, IsTheGamesIconMadeSmall) {
  SDL_Surface* icon = desktop::loadWindowIcon(std::string(CRATELOFT_ASSETS) + "/icon.png");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->w, 128);
  EXPECT_EQ(icon->h, 128);
  // The badge is opaque in the middle.
  const auto* px = static_cast<const Uint8*>(icon->pixels) + 64 * icon->pitch + 64 * 4;
  // The fourth byte of the pixel at 64, 64 is its alpha, at four bytes a pixel. The row offset
  // uses pitch, since rows may be padded.
  EXPECT_GT(px[3], 200);
  // The caller owns the surface that loadWindowIcon returns.
  SDL_FreeSurface(icon);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(desktop::loadWindowIcon((kOut / "none.png").string()), nullptr);
  // A missing icon gives a null surface and one logged line.
  EXPECT_EQ(linesOf(::testing::internal::GetCapturedStderr()).size(), 1u);
}

}  // namespace
