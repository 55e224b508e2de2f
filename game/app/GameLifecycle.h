#pragma once
// The game's start-up and lifecycle: the context it asks for, launch (view,
// frame interval, design resolution, first-run defaults, the main menu) and the
// trips to the background and back, which it dispatches by the tag of the
// scene layer on screen through the scene registry's lifecycle hooks.
#include "engine/platform/Application.h"

namespace game {

class GameLifecycle : public eng::Application {
 public:
  void initContextAttributes(eng::ContextAttributes& attributes) override;
  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;
};

}  // namespace game
