/*
 * Keeps two independent tables by scene id, factories and lifecycle hooks, which registration
 * fills and lookups read without adding entries.
 */
#include "game/app/SceneRegistry.h"

#include <map>

namespace game {

namespace {
std::map<SceneId, std::function<eng::ScenePtr()>>& factories() {
  // Built on first call, so registration works however early it runs.
  static std::map<SceneId, std::function<eng::ScenePtr()>> registry;
  return registry;
}
std::map<SceneId, LifecycleHooks>& hooks() {
  static std::map<SceneId, LifecycleHooks> table;
  return table;
}
}  // namespace

void registerScene(SceneId scene, std::function<eng::ScenePtr()> factory) {
  if (factory) {
    factories()[scene] = std::move(factory);
  } else {
    // Empty factories are never stored, so createScene can call what it finds unchecked.
    factories().erase(scene);
  }
}

bool isSceneRegistered(SceneId scene) {
  return factories().count(scene) > 0;
}

eng::ScenePtr createScene(SceneId scene) {
  auto it = factories().find(scene);
  return it == factories().end() ? nullptr : it->second();
}

void setLifecycleHooks(SceneId scene, LifecycleHooks sceneHooks) {
  hooks()[scene] = std::move(sceneHooks);
}

const LifecycleHooks& lifecycleHooks(SceneId scene) {
  // Shared fallback that outlives the call, since a reference is returned.
  static const LifecycleHooks none;
  auto it = hooks().find(scene);
  return it == hooks().end() ? none : it->second;
}

}  // namespace game
