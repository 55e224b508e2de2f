// Frames are drawn only when something on screen changed, and then only
// where it changed. Nothing a player sees may differ for it: through a
// session of every scene, drawn by the GL renderer, the picture presented
// after each frame (the last one drawn, most of them drawn in parts) is the
// picture a full redraw of that frame gives, pixel for pixel. And an idle main
// menu draws about once a second, for its countdown, while its clocks keep time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GlRenderer.h"
#include "game/app/SceneRegistry.h"
#include "game/i18n/LocalizedString.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "tests/game/GameSession.h"
#include "tests/render/GlContext.h"

namespace {

using game::SceneId;
using game::testing::GameSession;

TEST(Redraw, AnIdleMainMenuDrawsAboutOnceASecondAndKeepsItsClocks) {
  GameSession game;
  // An auction just ended: the ten-minute wait counts down.
  game.install({{"money", 20},
                {"lastAuction", int32_t(game.h.clock().nowSeconds())},
                {"lastAuctionDay", game.h.clock().dayOfYear()}});
  game.launch();
  game.h.advance(2);
  auto& d = eng::Director::instance();
  const std::string countdownBefore = game.countdownText();
  const std::string balanceBefore = game.balanceText();
  const uint64_t drawnBefore = d.framesDrawn();
  game.h.advance(60);
  const uint64_t drawn = d.framesDrawn() - drawnBefore;
  // The countdown's label changes once a second, the balance now and then;
  // nothing else moves.
  EXPECT_LE(drawn, 63u);
  EXPECT_GE(drawn, 59u);
  // The clocks ran on the frames that were not drawn: the countdown is a
  // minute on, and below 1000$ the wallet has grown.
  ASSERT_EQ(countdownBefore.size(), 5u);
  const int before =
      std::stoi(countdownBefore.substr(0, 2)) * 60 + std::stoi(countdownBefore.substr(3));
  const std::string after = game.countdownText();
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(std::stoi(after.substr(0, 2)) * 60 + std::stoi(after.substr(3)), before - 60);
  EXPECT_NE(game.balanceText(), balanceBefore);
  std::printf("countdown %s -> %s, balance %s -> %s, %llu frames drawn of 3600\n",
              countdownBefore.c_str(), game.countdownText().c_str(), balanceBefore.c_str(),
              game.balanceText().c_str(), static_cast<unsigned long long>(drawn));
}

// --- a session through every scene, each frame checked ---

constexpr int kWidth = 320, kHeight = 180;

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class CheckedSession {
 public:
  // With a swap chain, frames are drawn on its buffers, told their age.
  CheckedSession(GameSession& game, testing_gl::SwapChain* chain) : game_(game), chain_(chain) {}

  // One frame as the host runs it; then the picture the host would present
  // (the frame's own, or the last one drawn) against a full redraw, drawn
  // aside so that the next frame is still compared with this one.
  void frame() {
    auto& d = eng::Director::instance();
    auto& r = static_cast<eng::GlRenderer&>(d.renderer());
    if (chain_) r.setBackBufferAge(chain_->age());
    game_.h.step(1);
    ++frames_;
    auto& count = drawnAt_[where_];
    ++count.first;
    int w = 0, h = 0;
    if (d.frameDrawn()) {
      ++count.second;
      if (!r.lastDamage().whole) ++partial_;
      ASSERT_TRUE(r.readPixels(presented_, w, h));
      if (chain_) chain_->present();
    } else {
      ++skipped_;
    }
    if (chain_) chain_->bindAside();
    r.setReferenceFrames(true);
    d.drawFrame();
    r.setReferenceFrames(false);
    ASSERT_TRUE(r.readPixels(redrawn_, w, h));
    if (chain_) chain_->bindBack();
    if (redrawn_ != presented_) {
      ++stale_;
      if (staleAt_.size() < 5)
        staleAt_.push_back(where_ + " (frame " + std::to_string(frames_) + ")");
    }
  }
  void frames(int n) {
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) frame();
  }
  bool until(const std::function<bool()>& done, double seconds = 30) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  bool tap(eng::Node* node) {
    const bool tapped = node && game_.h.tap(node);
    frame();
    return tapped;
  }
  void back() {
    game_.h.pressBack();
    frame();
  }
  bool on(SceneId scene) const {
    eng::Scene* s = game_.h.scene();
    return s && s->getChildByTag(game::layerTag(scene)) &&
           !eng::Director::instance().isInTransition();
  }
  bool backToMenu() {
    return until([&] { return on(SceneId::MainMenu); });
  }
  // A shown menu item under `root` whose text or picture names `what`.
  eng::Node* itemNamed(eng::Node* root, const std::string& what) const {
    for (eng::Node* n :
         game_.h.findAll([](eng::Node* n) { return dynamic_cast<eng::MenuItem*>(n); })) {
      if (!game_.h.isShown(n)) continue;
      bool under = false;
      for (eng::Node* p = n; p && !under; p = p->getParent()) under = p == root;
      if (!under) continue;
      std::string name = lower(n->displayedText());
      if (auto* sprite = dynamic_cast<eng::MenuItemSprite*>(n))
        if (sprite->normalImage()) {
          // appended piece by piece: GCC 12 in Release warns on " " + a temporary
          name += ' ';
          name += lower(sprite->normalImage()->picture());
        }
      if (name.find(what) != std::string::npos) return n;
    }
    return nullptr;
  }
  void at(std::string where) {
    where_ = std::move(where);
    visited_.push_back(where_);
  }

  int frames_ = 0, skipped_ = 0, partial_ = 0, stale_ = 0;
  std::map<std::string, std::pair<int, int>> drawnAt_;  // frames and frames drawn, by place
  std::vector<std::string> staleAt_, visited_;

 private:
  GameSession& game_;
  testing_gl::SwapChain* chain_;
  std::vector<uint8_t> presented_, redrawn_;
  std::string where_ = "launch";
};

// The last picture kept in a texture and put back before the changes are
// drawn (where a swap leaves the back buffer undefined), drawn on straight
// (where the back buffer keeps it, as on the offscreen driver), or a swap
// chain of buffers taking turns whose age the renderer is told.
struct BackBufferCase {
  const char* name;
  bool kept;               // the back buffer keeps the last picture
  std::vector<int> chain;  // the order a swap chain's buffers take turns in
};

class RedrawSession : public ::testing::TestWithParam<BackBufferCase> {};

TEST_P(RedrawSession, EveryPresentedFrameOfASessionMatchesAFullRedraw) {
  auto& context = testing_gl::OffscreenContext::current(kWidth, kHeight);
  ASSERT_TRUE(context.ok()) << context.error();
  std::unique_ptr<testing_gl::SwapChain> chain;
  if (!GetParam().chain.empty()) {
    chain = std::make_unique<testing_gl::SwapChain>(kWidth, kHeight, GetParam().chain);
    ASSERT_TRUE(chain->ok());
  }
  eng::Harness::Options options;
  options.frameSize = eng::Size(kWidth, kHeight);
  GameSession game(options);
  auto renderer = std::make_unique<eng::GlRenderer>();
  renderer->setBackBufferKept(GetParam().kept);
  eng::Director::instance().setRenderer(std::move(renderer));
  game.install({{"money", 60000}});
  CheckedSession s(game, chain.get());
  game.launch(0);
  s.frames(120);

  auto* menu = game.mainMenu();
  ASSERT_NE(menu, nullptr);
  s.at("wallet dialog");
  s.tap(menu->walletItem());
  s.frames(90);
  s.back();
  s.frames(30);

  s.at("specials");
  ASSERT_TRUE(s.tap(menu->specialsButton()));
  ASSERT_TRUE(s.until([&] { return s.on(SceneId::Specials); }));
  s.frames(120);
  s.back();
  ASSERT_TRUE(s.backToMenu());

  // The casino's games through the chooser, the Tower of Hanoi through its own.
  for (auto [scene, picture] :
       {std::pair{SceneId::SlotMachine, "slot"}, {SceneId::BlackJack, "black"}}) {
    if (!game::isSceneRegistered(scene)) continue;
    menu = game.mainMenu();
    s.at(picture);
    s.tap(game.h.findText(LocalizedString("enter_casino", "enter casino")));
    eng::Node* button = s.itemNamed(menu->getChildByTag(2), picture);
    ASSERT_TRUE(s.tap(button)) << picture;
    ASSERT_TRUE(s.until([&] { return s.on(scene); })) << picture;
    s.frames(240);
    s.back();
    ASSERT_TRUE(s.backToMenu()) << picture;
  }
  if (game::isSceneRegistered(SceneId::Hanoi)) {
    menu = game.mainMenu();
    s.at("hanoi");
    s.tap(s.itemNamed(menu, "hanoi"));
    eng::Node* chooser = menu->getChildByTag(777);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(s.tap(s.itemNamed(chooser, "play")));
    ASSERT_TRUE(s.until([&] { return s.on(SceneId::Hanoi); }));
    s.frames(240);
    s.back();
    ASSERT_TRUE(s.backToMenu());
  }

  // An auction in which the player bids whenever the button offers it, and
  // the reveal of what was bought, entry by entry.
  s.at("auction");
  game.h.random().reseed(7);
  ASSERT_TRUE(s.tap(game.h.findText(LocalizedString("enter_auction", "enter auction"))));
  ASSERT_TRUE(s.until([&] { return s.on(SceneId::Auction); }));
  auto* a = game.layer<AuctionScene>(SceneId::Auction);
  while (a && a == game.layer<AuctionScene>(SceneId::Auction) &&
         !::testing::Test::HasFatalFailure()) {
    if (a->phase() == AuctionScene::Phase::Bidding) {
      s.at("bidding");
      s.tap(a->betButton());
      for (int i = 0; i < 60 && a->phase() == AuctionScene::Phase::Bidding; ++i) s.frame();
    } else {
      s.at("auction");
      s.frame();
    }
    if (game.layer<ItemsScene>(SceneId::Reveal)) break;
    ASSERT_LT(s.frames_, 60 * 60 * 10) << "the auction did not end";
  }
  ASSERT_TRUE(s.until([&] { return s.on(SceneId::Reveal); }));
  auto* r = game.layer<ItemsScene>(SceneId::Reveal);
  s.at("reveal");
  while (r == game.layer<ItemsScene>(SceneId::Reveal) && !r->closeButton()->isVisible() &&
         !::testing::Test::HasFatalFailure()) {
    if (!r->isGateBusy() && r->menu()->isEnabled() && r->nextButton()->isVisible()) {
      s.tap(r->nextButton());
      s.frames(40);
    } else {
      s.frame();
    }
  }
  s.frames(60);
  s.at("back from the reveal");
  s.tap(r->closeButton());
  ASSERT_TRUE(s.backToMenu());
  s.frames(120);

  std::printf("%d frames, %d not drawn, %d drawn in parts\n", s.frames_, s.skipped_, s.partial_);
  for (const auto& [where, count] : s.drawnAt_)
    std::printf("  %-22s %5d frames, %5d drawn\n", where.c_str(), count.first, count.second);
  EXPECT_EQ(s.stale_, 0) << "first stale frames: " << ::testing::PrintToString(s.staleAt_);
  // The session has still pictures to skip (dialogs, the reveal's reading,
  // idle menus), or the comparison would show nothing.
  EXPECT_GT(s.skipped_, 1000);
  // And most frames drawn change only part of the screen (the bid button's
  // pulse, a countdown, a price): those are drawn in parts.
  EXPECT_GT(s.partial_, 1000);
  eng::Director::instance().reset();  // textures go while the context lives
  chain.reset();
}

void PrintTo(const BackBufferCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    LastPicture, RedrawSession,
    ::testing::Values(BackBufferCase{"KeptInATexture", false, {}},
                      BackBufferCase{"OnTheBackBuffer", true, {}},
                      // two buffers in turn (age 2), and three with one of them
                      // now and then skipped (ages 1 to 3, and 0 at the start)
                      BackBufferCase{"TwoBuffersInTurn", false, {0, 1}},
                      BackBufferCase{"ThreeBuffersOfChangingAge", false, {0, 1, 2, 2, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
