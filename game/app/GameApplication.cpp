#include "game/app/GameApplication.h"

#include <functional>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/app/Scenes.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/casino/SlotMachineScene.h"
#include "game/scenes/hanoi/HanoiScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/scenes/specials/SpecialsScene.h"
#include "game/ui/SceneKit.h"

namespace game {

namespace {

// The scene on screen's layer under `tag`, if it is of class T.
template <typename T>
T* runningLayer(int tag) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  return scene ? dynamic_cast<T*>(scene->getChildByTag(tag)) : nullptr;
}

// Back from the background: the first scene layer tag present decides which
// offline catch-up runs, and only if the layer is of that scene's class. The
// Tower of Hanoi (77) has none.
struct ForegroundRow {
  SceneId scene;
  std::function<bool(eng::Node*)> catchUp;  // false when the class does not match
};

template <typename T>
std::function<bool(eng::Node*)> catchUpOf() {
  return [](eng::Node* layer) {
    T* scene = dynamic_cast<T*>(layer);
    if (scene) scene->getOfflineMoney();
    return scene != nullptr;
  };
}

const std::vector<ForegroundRow>& foregroundRows() {
  static const std::vector<ForegroundRow> rows = {
      {SceneId::MainMenu, catchUpOf<HelloWorld>()},
      {SceneId::Specials, catchUpOf<SpecialsScene>()},
      {SceneId::SlotMachine, catchUpOf<slotMachineScene>()},
      {SceneId::BlackJack, catchUpOf<blackJackScene>()},
      {SceneId::Auction, catchUpOf<AuctionScene>()},
      {SceneId::Reveal, catchUpOf<ItemsScene>()},
  };
  return rows;
}

}  // namespace

void registerScenes() {
  ui::registerScene(SceneId::MainMenu, &HelloWorld::createScene);
  ui::registerScene(SceneId::Specials, &SpecialsScene::createScene);
  ui::registerScene(SceneId::SlotMachine, &slotMachineScene::createScene);
  ui::registerScene(SceneId::BlackJack, &blackJackScene::createScene);
  ui::registerScene(SceneId::Auction, &AuctionScene::createScene);
  ui::registerScene(SceneId::Reveal, &ItemsScene::createScene);
  ui::registerScene(SceneId::Hanoi, &HanoiScene::createScene);
}

void rewardOnMainMenu() {
  if (HelloWorld* menu = runningLayer<HelloWorld>(layerTag(SceneId::MainMenu))) {
    menu->rewardPlayer();
  }
}

GameApplication::GameApplication() {
  registerScenes();
}

GameApplication::~GameApplication() {
  setRewardHandler(nullptr);
  // A new best score still on its way to the disk gets there before the
  // process can end.
  finishHostWrites();
}

void GameApplication::initContextAttributes(eng::ContextAttributes& attributes) {
  attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
  attributes.depth = 24;
  attributes.stencil = 8;  // every popup panel is clipped through the stencil
  attributes.samples = 0;
}

bool GameApplication::launch() {
  eng::Director& director = eng::Director::instance();
  if (!director.view()) director.setView(eng::View::create("crateloft"));
  director.setFrameInterval(1.0 / 60);
  // One layout unit is one device pixel.
  director.setDesignResolution(director.view()->frameSize(), eng::FitPolicy::FillAndCrop);
  // The defaults and the main menu's first updates (offline credit, tiers, the
  // countdown) reach the disk as one write.
  eng::SettingsStore::Batch oneWrite(eng::settings());
  keys::writeFirstRunDefaultsIfFresh(eng::settings(), eng::clock().nowSeconds());
  setRewardHandler(&rewardOnMainMenu);
  director.runWithScene(HelloWorld::createScene());
  return true;
}

void GameApplication::enterBackground() {
  eng::Director::instance().stopFrameLoop();
  // An auction on screen is frozen behind its pause dialog, not lost.
  if (AuctionScene* auction = runningLayer<AuctionScene>(layerTag(SceneId::Auction))) {
    auction->pause(nullptr);
  }
  eng::audio().pauseBackgroundMusic();
  eng::audio().pauseAllEffects();
  // The host may end the process any time from here: everything is on disk first.
  eng::settings().flushAndWait();
}

void GameApplication::enterForeground() {
  eng::Director& director = eng::Director::instance();
  director.startFrameLoop();
  if (eng::Scene* scene = director.runningScene()) {
    for (const ForegroundRow& row : foregroundRows()) {
      eng::Node* layer = scene->getChildByTag(layerTag(row.scene));
      if (!layer) continue;
      if (row.catchUp) row.catchUp(layer);
      break;  // later tags are not looked at once one is present
    }
  }
  // The background-music channel carries only the slot machine's spin loop,
  // which plays only while a reel spins.
  const slotMachineScene* slot = runningLayer<slotMachineScene>(layerTag(SceneId::SlotMachine));
  if (!slot || slot->wantsSpinSound()) eng::audio().resumeBackgroundMusic();
  eng::audio().resumeAllEffects();
}

}  // namespace game
