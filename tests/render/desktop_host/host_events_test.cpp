// The host inside the test: mouse, keys and window events reach the game as
// touches in design units (y up), key releases 6 and 7, background and foreground;
// the command line is read as the program reads it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "hosts/desktop/DesktopHost.h"

namespace {

// Opens a headless desktop::Host inside the test process, with a small application that notes what
// reaches it in a Seen. The fixture starts the host and runs one frame, then a test builds SDL
// events, gives them straight to Host::handle() and compares the notes. The test of closing uses
// SDL's queue and the host's own loop instead. The last test needs no host and checks the command
// line parser alone.
const std::filesystem::path kOut = std::filesystem::path(HOST_TEST_OUTPUT_DIR) / "host-events";

// Records what the host hands to the game.
struct Seen {
  // Locations in the order they arrived, in the design units of the scene.
  std::vector<eng::Vec2> began, moved, ended;
  std::vector<int> keys;
  int background = 0, foreground = 0;
  eng::ContextAttributes asked;
};

class RecordingApp : public eng::Application {
 public:
  // The notes are borrowed, not copied: they must outlive the application and the listeners it
  // sets up.
  explicit RecordingApp(Seen& seen) : seen_(seen) {}
  void initContextAttributes(eng::ContextAttributes& a) override {
    a.samples = 4;  // not available offscreen: the host must still open a surface
    // Copied after the change, so that a test finding 4 here knows the host asked for the
    // attributes.
    seen_.asked = a;
  }
  bool launch() override {
    auto& d = eng::Director::instance();
    // A view the host has already set is kept; one is made here if there is none.
    if (!d.view()) d.setView(eng::View::create("crateloft"));
    // The design size equals the window's 400 x 300, so one unit is one pixel and the expected
    // touches differ from the mouse positions in the direction of y alone.
    d.setDesignResolution(d.view()->frameSize(), eng::FitPolicy::FillAndCrop);
    auto scene = eng::Scene::create();
    auto layer = eng::Layer::create();
    eng::TouchListener l;
    l.onBegan = [this](const eng::Touch& t) {
      seen_.began.push_back(t.location);
      return true;
    };
    l.onMoved = [this](const eng::Touch& t) { seen_.moved.push_back(t.location); };
    l.onEnded = [this](const eng::Touch& t) { seen_.ended.push_back(t.location); };
    layer->addTouchListener(l);
    layer->setKeyReleasedHandler([this](int key) { seen_.keys.push_back(key); });
    scene->addChild(layer);
    d.runWithScene(scene);
    return true;
  }
  void enterBackground() override { ++seen_.background; }
  void enterForeground() override { ++seen_.foreground; }

 private:
  Seen& seen_;
};

class HostEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop::Options options;
    options.headless = true;
    options.width = 400;
    options.height = 300;
    // One folder a process: tests run side by side, and each game locks its own.
    options.dataDir = (kOut / ("data-" + std::to_string(getpid()))).string();
    options.assets = kOut.string();
    std::filesystem::create_directories(kOut);
    host_ = std::make_unique<desktop::Host>(
        options, [this] { return std::make_unique<RecordingApp>(seen_); });
    ASSERT_EQ(host_->start(), 0);
    eng::Director::instance().frame(1.0f / 60);
  }
  void TearDown() override {
    host_.reset();
    std::filesystem::remove_all(kOut / ("data-" + std::to_string(getpid())));
  }

  void mouse(Uint32 type, int x, int y) {
    // SDL_Event is a union, so the type decides which part is filled: motion for moves, button for
    // presses and releases.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    host_->handle(e);
  }
  void key(SDL_Keycode sym) {
    SDL_Event e{};
    // Just the release is sent, since that is what the game's key handler listens for.
    e.type = SDL_KEYUP;
    e.key.keysym.sym = sym;
    host_->handle(e);
  }
  void window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    host_->handle(e);
  }

  // Declared before host_, so it is destroyed after it and the application's reference stays
  // valid.
  Seen seen_;
  std::unique_ptr<desktop::Host> host_;
};

TEST_F(HostEventsTest, TheMouseIsTheOneTouchWithYUp) {
  EXPECT_EQ(seen_.asked.samples, 4);
  mouse(SDL_MOUSEBUTTONDOWN, 100, 50);  // 50 pixels below the window's top edge
  mouse(SDL_MOUSEMOTION, 120, 60);
  mouse(SDL_MOUSEBUTTONUP, 130, 290);
  mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: not a touch
  ASSERT_EQ(seen_.began.size(), 1u);
  // The window is 300 high and y is turned over: 300 - 50 = 250, and likewise 60 becomes 240 and
  // 290 becomes 10.
  EXPECT_EQ(seen_.began[0], eng::Vec2(100, 250));
  // A count of one shows that the motion after the release was dropped.
  ASSERT_EQ(seen_.moved.size(), 1u);
  EXPECT_EQ(seen_.moved[0], eng::Vec2(120, 240));
  ASSERT_EQ(seen_.ended.size(), 1u);
  EXPECT_EQ(seen_.ended[0], eng::Vec2(130, 10));
}

TEST_F(HostEventsTest, TheRightButtonAndTheWheelAreNoTouches) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 100;
  host_->handle(e);
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 3;
  host_->handle(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  host_->handle(e);
  EXPECT_TRUE(seen_.began.empty());
  // A right press during a left one does not end it.
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  e.type = SDL_MOUSEBUTTONUP;
  host_->handle(e);
  EXPECT_TRUE(seen_.ended.empty());
  mouse(SDL_MOUSEBUTTONUP, 100, 100);
  EXPECT_EQ(seen_.ended.size(), 1u);
}

TEST_F(HostEventsTest, APressReleasedOutsideTheWindowIsCancelled) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  mouse(SDL_MOUSEMOTION, 390, 100);
  mouse(SDL_MOUSEBUTTONUP, 420, 100);  // past the right edge of the 400-pixel window
  // This listener has no cancel of its own: it sees the touch slide off the
  // scene and end there, wherever the pointer was let go.
  ASSERT_EQ(seen_.ended.size(), 1u);
  EXPECT_LT(seen_.ended[0].x, 0);
  EXPECT_LT(seen_.ended[0].y, 0);
  ASSERT_EQ(seen_.moved.size(), 2u);
  EXPECT_EQ(seen_.moved[1], seen_.ended[0]);
  // The next press is a touch of its own again.
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  EXPECT_EQ(seen_.began.size(), 2u);
}

TEST_F(HostEventsTest, EscapeAndBackspaceAreTheBackAndBackspaceKeys) {
  key(SDLK_ESCAPE);
  key(SDLK_BACKSPACE);
  key(SDLK_a);  // other keys mean nothing to the game
  EXPECT_EQ(seen_.keys, (std::vector<int>{eng::keys::kBack, eng::keys::kBackspace}));
}

TEST_F(HostEventsTest, MinimisingGoesToTheBackgroundOnce) {
  // Two events stand for one trip to the background, and two more for the return; each pair must
  // reach the game as a single call.
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_HIDDEN);
  EXPECT_TRUE(host_->inBackground());
  EXPECT_EQ(seen_.background, 1);
  EXPECT_EQ(seen_.foreground, 0);
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_SHOWN);
  EXPECT_FALSE(host_->inBackground());
  EXPECT_EQ(seen_.background, 1);
  EXPECT_EQ(seen_.foreground, 1);
}

// The picture on screen is lost when the window is uncovered, restored or
// resized: the next frame is drawn although nothing in the game changed.
TEST_F(HostEventsTest, AWindowThatLostItsPictureGetsANewFrame) {
  auto& d = eng::Director::instance();
  d.frame(1.0f / 60);
  d.frame(1.0f / 60);
  ASSERT_FALSE(d.frameDrawn());  // nothing changes in the recording app
  for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN,
                      SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
    window(event);
    d.frame(1.0f / 60);
    EXPECT_TRUE(d.frameDrawn()) << int(event);
    d.frame(1.0f / 60);
    EXPECT_FALSE(d.frameDrawn()) << int(event);
  }
}

TEST_F(HostEventsTest, ClosingTheWindowEndsTheLoop) {
  // The quit is in the queue before loop() starts, so the loop has to find it and return by
  // itself.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(host_->loop(), 0);
}

TEST(DesktopOptions, ReadsEveryFlag) {
  // --lang=lt tries the joined form of a value, while the other flags that take one have it as the
  // next argument.
  const char* argv[] = {"crateloft",  "--size", "640x480",      "--fullscreen", "--lang=lt",
                        "--data-dir", "/tmp/x", "--assets",     "/tmp/a",       "--headless",
                        "--frames",   "12",     "--screenshot", "s.png",        "--demo"};
  desktop::Options o;
  EXPECT_EQ(desktop::parseArguments(int(std::size(argv)), const_cast<char**>(argv), o),
            std::nullopt);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.lang, "lt");
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.assets, "/tmp/a");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_TRUE(o.demo);
}

}  // namespace
