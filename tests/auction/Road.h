#pragma once
// An auction on the headless harness: a played game's settings, the auction
// and reveal scenes registered (with a stand-in main menu unless the real one
// is), the host's calls recorded, and helpers to wait for a state.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"
#include "game/app/Keys.h"
#include "game/app/Scenes.h"
#include "game/economy/Wallet.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/ui/SceneKit.h"

namespace auction_test {

class Road {
 public:
  explicit Road(const std::map<std::string, int32_t>& ints = {},
                const std::map<std::string, bool>& bools = {})
      : Road(eng::Harness::Options{}, ints, bools) {}
  // On a screen of another size (options.frameSize).
  Road(const eng::Harness::Options& options, const std::map<std::string, int32_t>& ints = {},
       const std::map<std::string, bool>& bools = {})
      : own_(std::make_unique<eng::Harness>(options)), h(*own_) {
    auto bridge = std::make_unique<game::RecordingBridge>();
    bridge_ = bridge.get();
    game::setHostBridge(std::move(bridge));
    auto& store = h.store();
    game::settingKeys::writeFirstRunDefaultsIfFresh(store, h.clock().nowSeconds());
    for (const auto& [key, value] : ints) store.setInt(key, value);
    for (const auto& [key, value] : bools) store.setBool(key, value);
    store.flush();
    millis4 = 0;
    game::ui::registerScene(game::SceneId::Auction, &AuctionScene::createScene);
    game::ui::registerScene(game::SceneId::Reveal, &ItemsScene::createScene);
    if (!game::ui::isSceneRegistered(game::SceneId::MainMenu)) {
      game::ui::registerScene(game::SceneId::MainMenu, [] {
        return game::ui::wrapInScene(game::SceneId::MainMenu, eng::Layer::create());
      });
    }
  }
  // On a launched game's harness, whose application registered every scene.
  Road(eng::Harness& harness, game::RecordingBridge& bridge) : h(harness), bridge_(&bridge) {
    millis4 = 0;
  }
  ~Road() {
    if (own_) game::setHostBridge(nullptr);
  }

 private:
  std::unique_ptr<eng::Harness> own_;

 public:
  eng::Harness& h;
  game::RecordingBridge& bridge() { return *bridge_; }

  void startAuction() {
    h.runScene(AuctionScene::createScene());
    h.step();
  }
  void startReveal() {
    h.runScene(ItemsScene::createScene());
    h.step();
  }
  template <typename T>
  T* layer(game::SceneId scene) const {
    eng::Scene* s = h.scene();
    return s ? dynamic_cast<T*>(s->getChildByTag(game::layerTag(scene))) : nullptr;
  }
  AuctionScene* auction() const { return layer<AuctionScene>(game::SceneId::Auction); }
  ItemsScene* reveal() const { return layer<ItemsScene>(game::SceneId::Reveal); }

  // Steps frames until `done` holds; returns the frames stepped, or -1 after `seconds`.
  int stepUntil(const std::function<bool()>& done, double seconds = 30) {
    const int limit = static_cast<int>(seconds * 60);
    for (int frames = 0; frames <= limit; ++frames) {
      if (done()) return frames;
      h.step();
    }
    return -1;
  }
  bool untilPhase(AuctionScene::Phase phase, double seconds = 30) {
    return stepUntil([&] { return auction() && auction()->phase() == phase; }, seconds) >= 0;
  }
  bool bet() { return auction() && h.tap(auction()->betButton()); }
  int played(const std::string& effect = "") { return h.audio().timesPlayed(effect); }

 private:
  game::RecordingBridge* bridge_ = nullptr;
};

// The first picture numbers worth exactly `value`, from the content tables.
int firstBigWorth(int value, int skip = 0);
int firstSmallWorth(int value, int skip = 0);

}  // namespace auction_test
