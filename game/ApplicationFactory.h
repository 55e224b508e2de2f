#pragma once
// The one place the hosts get the application object from.
#include <memory>

#include "engine/platform/Application.h"

namespace game {

std::unique_ptr<eng::Application> makeApplication();

}  // namespace game
