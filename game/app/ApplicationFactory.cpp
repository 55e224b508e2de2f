/*
 * Supplies the application object by delegating to the engine's demo factory.
 */
#include "game/app/ApplicationFactory.h"

#include "engine/demo/DemoApplication.h"

namespace game {

std::unique_ptr<eng::Application> makeApplication() {
  return eng::makeDemoApplication();
}

}  // namespace game
