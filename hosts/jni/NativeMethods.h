#pragma once
// The application the start-up hook created, for the frame loop that drives it.
#include <memory>

#include "engine/platform/Application.h"

namespace jnihost {

// Hands over the application of the last start-up hook (a new one if the hook
// has not run); the library keeps none afterwards.
std::unique_ptr<eng::Application> takeApplication();

}  // namespace jnihost
