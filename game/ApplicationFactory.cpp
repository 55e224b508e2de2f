/*
 * Each call builds a new GameApplication, owned by the caller.
 */
#include "game/ApplicationFactory.h"

#include "game/GameApplication.h"

namespace game {

std::unique_ptr<eng::Application> makeApplication() {
  return std::make_unique<GameApplication>();
}

}  // namespace game
