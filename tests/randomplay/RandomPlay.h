#pragma once
// Random play: a player who presses anything. Taps on menu items and anywhere
// on the screen, drags, back keys, trips to the background with time away (the
// clock also set back), clock jumps, rewards from the host, and restarts of the
// process on the same settings file at random screen sizes and languages. The
// scenes are reached the way a player reaches them, through their buttons.
//
// After every action the settings file on disk is read back and checked: it
// reads cleanly, the money is never negative, it rises only by what the game
// can pay (regeneration, the items of the storages bought, sold specials,
// rewards, casino wins) and no restart loses any of it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace randomplay {

struct Options {
  uint32_t seed = 1;
  uint64_t actions = 0;           // stop after this many actions (0: no limit)
  double wallSeconds = 0;         // stop after this much real time (0: no limit)
  std::filesystem::path dataDir;  // where the settings file lives; empty: a temporary folder
  size_t maxViolations = 20;      // stop once this many broken rules are recorded
};

struct Figures {
  uint64_t actions = 0;
  uint64_t restarts = 0;
  double gameSeconds = 0;                 // time the game's frames covered
  int64_t clockSeconds = 0;               // the wall clock's progress, time away and jumps included
  double realSeconds = 0;                 // how long the run took
  std::map<int, uint64_t> scenesEntered;  // scene layer tag -> times entered
  std::map<std::string, uint64_t> byAction;  // action kind -> times done
  uint64_t storagesBought = 0;  // rises of the saved "totalBagsBought"
  uint64_t revealCredits = 0;   // money rises matched to an item of a lot bought
  int32_t lowestMoney = 0, highestMoney = 0;
  std::vector<std::string> violations;  // each broken rule, with the action that broke it
};

Figures run(const Options& options);

// The figures as a few lines of text.
std::string describe(const Figures& figures);

}  // namespace randomplay
