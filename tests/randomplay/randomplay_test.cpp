// A short seeded slice of random play: every rule on the saved file holds, and
// every scene the game has registered is reached through its buttons.
#include "tests/randomplay/RandomPlay.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/app/Scenes.h"
#include "game/ui/SceneKit.h"

TEST(RandomPlay, ASeededSliceKeepsTheSavedMoneyHonestAndEntersEveryScene) {
  randomplay::Options options;
  options.seed = 20261223;
  options.actions = 4500;
  const randomplay::Figures figures = randomplay::run(options);
  const std::string summary = randomplay::describe(figures);
  std::printf("%s", summary.c_str());
  EXPECT_EQ(figures.actions, options.actions);
  EXPECT_TRUE(figures.violations.empty()) << summary;
  for (game::SceneId scene : game::kAllScenes) {
    if (!game::ui::isSceneRegistered(scene)) continue;
    const int tag = game::layerTag(scene);
    EXPECT_GT(figures.scenesEntered.count(tag), 0u) << "scene " << tag << " never entered\n"
                                                    << summary;
  }
}
