// The crateloft program: the desktop host around the game (or the engine's
// demo scene with --demo).
#include "engine/demo/DemoApplication.h"
#include "game/ApplicationFactory.h"
#include "hosts/desktop/DesktopHost.h"

int main(int argc, char** argv) {
  desktop::Options options;
  if (auto code = desktop::parseArguments(argc, argv, options)) return *code;
  const bool demo = options.demo;
  desktop::Host host(std::move(options), [demo] {
    return demo ? eng::makeDemoApplication() : game::makeApplication();
  });
  return host.end(host.run());
}
