#pragma once
// The game's application object: the context it asks for, launch (view, frame
// interval, design resolution, first-run defaults, the main menu) and the trips
// to the background and back, which it dispatches by the tag of the scene layer
// on screen.
#include "engine/platform/Application.h"

namespace game {

class GameApplication : public eng::Application {
 public:
  GameApplication();
  ~GameApplication() override;
  void initContextAttributes(eng::ContextAttributes& attributes) override;
  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;
};

// Registers the factory of every scene that exists with the scene kit.
void registerScenes();

// The host's report of a watched video: rewards the player if the main menu is on screen.
void rewardOnMainMenu();

}  // namespace game
