/*
 * Connects the game's scenes to the application's lifecycle and to the host. Constructing the
 * application fills the scene registry with a factory for each scene and, for those that need
 * them, hooks that act on the scene's layer. Launching installs the host's reward and panel
 * handlers, which look up the main menu in the running scene at the time of the call, so no
 * pointer to a closed menu is kept. The destructor removes both handlers and then waits for
 * pending host writes.
 */
#include "game/GameApplication.h"

#include <functional>

#include "engine/core/Director.h"
#include "game/app/SceneRegistry.h"
#include "game/app/Scenes.h"
#include "game/platform/HostBridge.h"
#include "game/scenes/auction/AuctionScene.h"
#include "game/scenes/casino/BlackJackScene.h"
#include "game/scenes/casino/SlotMachineScene.h"
#include "game/scenes/hanoi/HanoiScene.h"
#include "game/scenes/menu/HelloWorld.h"
#include "game/scenes/reveal/ItemsScene.h"
#include "game/scenes/specials/SpecialsScene.h"

namespace game {

namespace {

// The offline catch-up of a scene whose layer is of class T.
template <typename T>
std::function<bool(eng::Node*)> catchUpOf() {
  // The result tells the caller whether the layer was a T; a null layer or one of another class
  // gives false and is left alone.
  return [](eng::Node* layer) {
    T* scene = dynamic_cast<T*>(layer);
    if (scene) scene->getOfflineMoney();
    return scene != nullptr;
  };
}

}  // namespace

// Hanoi gets a factory but no hooks. An empty pair of braces leaves that hook unset.
void registerScenes() {
  registerScene(SceneId::MainMenu, &HelloWorld::createScene);
  registerScene(SceneId::Specials, &SpecialsScene::createScene);
  registerScene(SceneId::SlotMachine, &slotMachineScene::createScene);
  registerScene(SceneId::BlackJack, &blackJackScene::createScene);
  registerScene(SceneId::Auction, &AuctionScene::createScene);
  registerScene(SceneId::Reveal, &ItemsScene::createScene);
  registerScene(SceneId::Hanoi, &HanoiScene::createScene);

  setLifecycleHooks(SceneId::MainMenu, {catchUpOf<HelloWorld>(), {}, {}});
  setLifecycleHooks(SceneId::Specials, {catchUpOf<SpecialsScene>(), {}, {}});
  setLifecycleHooks(SceneId::SlotMachine,
                    {catchUpOf<slotMachineScene>(), {}, [](const eng::Node* layer) {
                       auto* slot = dynamic_cast<const slotMachineScene*>(layer);
                       // A layer that is not a slot machine answers true, so the sound is held
                       // back just when a slot machine says it does not want it.
                       return !slot || slot->wantsSpinSound();
                     }});
  setLifecycleHooks(SceneId::BlackJack, {catchUpOf<blackJackScene>(), {}, {}});
  setLifecycleHooks(SceneId::Auction, {catchUpOf<AuctionScene>(),
                                       [](eng::Node* layer) {
                                         auto* auction = dynamic_cast<AuctionScene*>(layer);
                                         if (auction) auction->pause(nullptr);
                                         return auction != nullptr;
                                       },
                                       {}});
  setLifecycleHooks(SceneId::Reveal, {catchUpOf<ItemsScene>(), {}, {}});
}

// Does nothing when no scene is running or the running one has no main menu layer; the reward is
// not kept for later.
void rewardOnMainMenu() {
  eng::Scene* scene = eng::Director::instance().runningScene();
  auto* menu = scene ? dynamic_cast<HelloWorld*>(scene->getChildByTag(layerTag(SceneId::MainMenu)))
                     : nullptr;
  if (menu) menu->rewardPlayer();
}

GameApplication::GameApplication() {
  registerScenes();
}

GameApplication::~GameApplication() {
  setRewardHandler(nullptr);
  setHostPanelHandler(nullptr);
  // A new best score still on its way to the disk gets there before the
  // process can end.
  finishHostWrites();
}

bool GameApplication::launch() {
  // Both handlers are in place before GameLifecycle::launch() runs, so a host call made during the
  // launch already finds them.
  setRewardHandler(&rewardOnMainMenu);
  setHostPanelHandler([](HostPanel panel, const std::vector<int32_t>& scores) {
    eng::Scene* scene = eng::Director::instance().runningScene();
    auto* menu = scene ? dynamic_cast<HelloWorld*>(
                             scene->getChildByTag(layerTag(SceneId::MainMenu)))
                       : nullptr;
    if (menu) menu->showHostPanel(panel, scores);
  });
  return GameLifecycle::launch();
}

}  // namespace game
