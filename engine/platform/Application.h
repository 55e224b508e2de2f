#pragma once
// The application object the host drives: context attributes before the surface
// exists, launch once the surface is ready, then any number of background /
// foreground pairs. Exactly one exists at a time.
#include <memory>

namespace eng {

struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8;
  int depth = 24, stencil = 8;
  int samples = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* current();  // the live instance, or null

  virtual void initContextAttributes(ContextAttributes& attributes) { (void)attributes; }
  virtual bool launch() = 0;
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;
};

}  // namespace eng
