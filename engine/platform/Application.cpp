/*
 * Remembers the most recently constructed Application for current() to return.
 */
#include "engine/platform/Application.h"

namespace eng {

namespace {
Application* live = nullptr;
}

Application::Application() {
  live = this;
}

Application::~Application() {
  // An older instance must not clear the pointer of a newer one.
  if (live == this) live = nullptr;
}

Application* Application::current() {
  return live;
}

}  // namespace eng
