// Random play for as long as asked:
//   crateloft_randomplay --seed 7 --seconds 600 [--actions N] [--data-dir DIR]
// prints the game time and wall-clock time covered, the actions, the scenes
// entered and the range of the saved money; exits with 1 when a rule broke or
// a registered scene was never entered.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/app/Scenes.h"
#include "game/ui/SceneKit.h"
#include "tests/randomplay/RandomPlay.h"

int main(int argc, char** argv) {
  randomplay::Options options;
  options.wallSeconds = 30;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) {
      std::fprintf(stderr, "usage: %s --seed N --seconds S [--actions N] [--data-dir DIR]\n",
                   argv[0]);
      return 2;
    }
    ++i;
    if (flag == "--seed") {
      options.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (flag == "--seconds") {
      options.wallSeconds = std::strtod(value, nullptr);
    } else if (flag == "--actions") {
      options.actions = std::strtoull(value, nullptr, 10);
      if (options.actions) options.wallSeconds = 0;
    } else if (flag == "--data-dir") {
      options.dataDir = value;
    } else {
      std::fprintf(stderr, "unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  std::printf("random play, seed %u\n", options.seed);
  const randomplay::Figures figures = randomplay::run(options);
  std::printf("%s", randomplay::describe(figures).c_str());
  bool missing = false;
  for (game::SceneId scene : game::kAllScenes) {
    const int tag = game::layerTag(scene);
    if (game::ui::isSceneRegistered(scene) && figures.scenesEntered.count(tag) == 0) {
      std::printf("scene %d is registered but was never entered\n", tag);
      missing = true;
    }
  }
  return figures.violations.empty() && !missing ? 0 : 1;
}
