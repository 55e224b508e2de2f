#pragma once
// Every scene by its id: the factory that makes it and what the lifecycle asks
// of it when the game goes to the background and comes back. The composition
// root (game/GameApplication.cpp) fills it in at start; scenes switch to each
// other through it, never by naming each other's classes.
#include <functional>

#include "engine/core/Scene.h"
#include "game/app/Scenes.h"

namespace game {

// Factories by id (an empty factory takes a scene out again).
void registerScene(SceneId scene, std::function<eng::ScenePtr()> factory);
bool isSceneRegistered(SceneId scene);
eng::ScenePtr createScene(SceneId scene);  // null when not registered

// What the lifecycle does with a scene's layer on screen. Each hook is handed
// the node under the scene's tag and returns false when that node is not of the
// scene's class (then nothing happened).
struct LifecycleHooks {
  std::function<bool(eng::Node*)> catchUp;       // back from the background: offline credit
  std::function<bool(eng::Node*)> toBackground;  // e.g. the auction pauses
  // Whether the background-music channel may resume with this layer on screen.
  std::function<bool(const eng::Node*)> resumesMusic;
};
void setLifecycleHooks(SceneId scene, LifecycleHooks hooks);
// The scene's hooks; empty hooks for a scene that has none.
const LifecycleHooks& lifecycleHooks(SceneId scene);

}  // namespace game
