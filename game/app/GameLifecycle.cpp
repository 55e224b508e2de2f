#include "game/app/GameLifecycle.h"

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/store/SettingsStore.h"
#include "game/app/Keys.h"
#include "game/app/SceneRegistry.h"
#include "game/app/Scenes.h"
#include "game/content/PictureScale.h"

namespace game {

namespace {

// The running scene's layer of a scene, or null.
eng::Node* runningLayer(SceneId id) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  return scene ? scene->getChildByTag(layerTag(id)) : nullptr;
}

}  // namespace

void GameLifecycle::initContextAttributes(eng::ContextAttributes& attributes) {
  attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
  attributes.depth = 24;
  attributes.stencil = 8;  // every popup panel is clipped through the stencil
  attributes.samples = 0;
}

bool GameLifecycle::launch() {
  eng::Director& director = eng::Director::instance();
  if (!director.view()) director.setView(eng::View::create("crateloft"));
  director.setFrameInterval(1.0 / 60);
  // One layout unit is one device pixel.
  director.setDesignResolution(director.view()->frameSize(), eng::FitPolicy::FillAndCrop);
  // Pictures keep the texels the screen shows of them, for the screen's size
  // when they are asked for.
  if (director.hasRenderer()) content::usePictureScale(director.renderer());
  // The defaults and the main menu's first updates (offline credit, tiers, the
  // countdown) reach the disk as one write.
  eng::SettingsStore::Batch oneWrite(eng::settings());
  settingKeys::writeFirstRunDefaultsIfFresh(eng::settings(), eng::clock().nowSeconds());
  director.runWithScene(createScene(SceneId::MainMenu));
  return true;
}

void GameLifecycle::enterBackground() {
  eng::Director::instance().stopFrameLoop();
  // An auction on screen is frozen behind its pause dialog, not lost.
  for (SceneId id : kAllScenes) {
    const LifecycleHooks& hooks = lifecycleHooks(id);
    eng::Node* layer = hooks.toBackground ? runningLayer(id) : nullptr;
    if (layer) hooks.toBackground(layer);
  }
  eng::audio().pauseBackgroundMusic();
  eng::audio().pauseAllEffects();
  // The host may end the process any time from here: everything is on disk first.
  eng::settings().flushAndWait();
}

void GameLifecycle::enterForeground() {
  eng::Director& director = eng::Director::instance();
  director.startFrameLoop();
  // Back from the background: the first scene layer tag present (of the scenes
  // that have an offline catch-up) decides which catch-up runs, and only if the
  // layer is of that scene's class. The Tower of Hanoi has none.
  for (SceneId id : kAllScenes) {
    const LifecycleHooks& hooks = lifecycleHooks(id);
    if (!hooks.catchUp) continue;
    eng::Node* layer = runningLayer(id);
    if (!layer) continue;
    hooks.catchUp(layer);
    break;  // later tags are not looked at once one is present
  }
  // The background-music channel carries only the slot machine's spin loop,
  // which plays only while a reel spins.
  bool resume = true;
  for (SceneId id : kAllScenes) {
    const LifecycleHooks& hooks = lifecycleHooks(id);
    const eng::Node* layer = hooks.resumesMusic ? runningLayer(id) : nullptr;
    if (layer && !hooks.resumesMusic(layer)) resume = false;
  }
  if (resume) eng::audio().resumeBackgroundMusic();
  eng::audio().resumeAllEffects();
}

}  // namespace game
