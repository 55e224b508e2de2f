// The crateloft program: the desktop host around the game (or the engine's
// demo scene with --demo).
#include <string>

#include "engine/demo/DemoApplication.h"
#include "game/ApplicationFactory.h"
#include "game/i18n/LocalizedString.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/Report.h"

int main(int argc, char** argv) {
  desktop::Options options;
  const auto languages = i18n::languageCodes();
  if (auto code = desktop::parseArguments(argc, argv, options, languages)) return *code;
  // An unknown language does not end the program: it is reported with the known codes, and the
  // start-up goes on.
  if (!options.lang.empty() && !i18n::hasLanguage(options.lang)) {
    std::string list;
    for (const std::string& code : languages) list += " " + code;
    desktop::report("no language \"%s\"; playing in English (languages:%s)", options.lang.c_str(),
                    list.c_str());
  }
  // Copied out before options is moved into the host; the lambda keeps its own copy for when the
  // host makes the application.
  const bool demo = options.demo;
  desktop::Host host(std::move(options), [demo] {
    return demo ? eng::makeDemoApplication() : game::makeApplication();
  });
  // A failed start skips the loop, and its exit code reaches end() in the same way.
  return host.end(host.run());
}
