#pragma once
// The composition root: the one place that names every scene. It registers each
// scene's factory and lifecycle hooks with the scene registry and installs the
// host's reward callback; start-up and the lifecycle itself are app/'s.
#include "game/app/GameLifecycle.h"

namespace game {

class GameApplication : public GameLifecycle {
 public:
  GameApplication();
  ~GameApplication() override;
  bool launch() override;
};

// Registers the factory and lifecycle hooks of every scene that exists.
void registerScenes();

// The host's report of a watched video: rewards the player if the main menu is on screen.
void rewardOnMainMenu();

}  // namespace game
