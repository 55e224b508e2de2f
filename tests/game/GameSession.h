#pragma once
// A player's session on the headless harness: install or launch the real game,
// reach a scene, read the wallet and the countdown, and see what went to the
// host. Every scene test group builds on it.
//
//   GameSession game;
//   game.install({{"money", 990}});   // an installed game with these values
//   game.launch();                    // the main menu is on screen
//   game.h.advance(60);
//   EXPECT_EQ(game.balanceText(), "993$");
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/testing/Harness.h"
#include "game/GameApplication.h"
#include "game/app/Scenes.h"
#include "game/platform/HostBridge.h"

class HelloWorld;
class SpecialsScene;

namespace game::testing {

class GameSession {
 public:
  explicit GameSession(eng::Harness::Options options = {});
  ~GameSession();

  eng::Harness h;
  RecordingBridge& bridge() { return *bridge_; }

  // The first launch writes the defaults; install() writes them ahead with
  // overrides, as a game that has been played would have them.
  void install(const std::map<std::string, int32_t>& ints = {},
               const std::map<std::string, bool>& bools = {});
  // A process start: a new application, its launch, then `frames` frames.
  void launch(int frames = 1);
  // The process ends and a new one starts on the same stored settings.
  void relaunch();
  // Steps frames until a running scene switch has finished.
  void finishTransition();

  // The scene layer on screen under the scene's tag, if it is of class T.
  template <typename T>
  T* layer(SceneId scene) const {
    eng::Scene* s = h.scene();
    return s ? dynamic_cast<T*>(s->getChildByTag(layerTag(scene))) : nullptr;
  }
  HelloWorld* mainMenu() const;
  SpecialsScene* specials() const;
  // The main menu's open dialog (tag 2), or null.
  eng::Node* menuDialog() const;

  // The balance in the settings file on disk (-1 when it holds none).
  int32_t storedMoney();
  std::string balanceText() const;    // the main menu's balance item
  std::string countdownText() const;  // the main menu's countdown
  eng::Color3B countdownColour() const;
  int played(const std::string& effect) { return h.audio().timesPlayed(effect); }
  size_t hostCalls(const std::string& method) const { return bridge_->count(method); }
  // The first shown node under `root` showing `text` (a dialog's own "close").
  eng::Node* findTextIn(eng::Node* root, const std::string& text) const;
  // Seconds since the epoch of a local time on the harness clock's day.
  static int64_t localTime(int year, int month, int day, int hour, int minute);

 private:
  RecordingBridge* bridge_ = nullptr;
  std::unique_ptr<GameApplication> app_;
};

}  // namespace game::testing
